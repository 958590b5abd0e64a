// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/picture_rgb.h"

#include <algorithm>

namespace zephyra {

std::vector<std::uint8_t> picture_rgb(std::span<const std::uint8_t> frame_buffer, Rgb foreground,
                                      int scale_x, int scale_y) {
    // The width is in output pixels, and the buffer holds three bytes for every pixel of every
    // repeated row. Scale 2, 2 gives 1280 x 400 x 3 bytes.
    const auto width = static_cast<std::size_t>(PICTURE_WIDTH * scale_x);
    std::vector<std::uint8_t> rgb(width * 3 * static_cast<std::size_t>(PICTURE_HEIGHT * scale_y));
    std::size_t out = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const std::size_t line = row_offset(y);
        const std::size_t row_start = out;
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            // Each byte holds eight pixels with the leftmost in the top bit; shifting by x & 7
            // brings pixel x to bit 7, and row_offset gives where row y starts in the buffer.
            const std::uint8_t byte = frame_buffer[line + static_cast<std::size_t>(x >> 3)];
            const bool lit = ((byte << (x & 7)) & 0x80) != 0;
            const Rgb colour = lit ? foreground : BACKGROUND_RGB;
            for (int i = 0; i < scale_x; ++i) {
                rgb[out++] = colour.r;
                rgb[out++] = colour.g;
                rgb[out++] = colour.b;
            }
        }
        // The remaining scale_y - 1 copies are taken from the row just written rather than decoded
        // again; scale_y of 1 copies nothing.
        for (int copy = 1; copy < scale_y; ++copy) {
            std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(row_start), width * 3,
                        rgb.begin() + static_cast<std::ptrdiff_t>(out));
            out += width * 3;
        }
    }
    return rgb;
}

}  // namespace zephyra

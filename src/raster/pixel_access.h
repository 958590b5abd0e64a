// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel access for the raster primitives' inner loops, inlined there: clip
// tests, and changing frame-buffer bytes in the current draw mode. Every write
// goes through a clip test first, so no write leaves the frame buffer.
#pragma once

#include <cstdint>

#include "raster/frame_buffer.h"
#include "shared/program_state.h"

namespace zephyra {

// Changes one frame-buffer byte with mask: exclusive-or in draw mode 0x80, or otherwise.
inline void change_byte(int offset, std::uint8_t mask) {
    std::uint8_t& byte = screen_base[static_cast<std::size_t>(offset)];
    byte = static_cast<std::uint8_t>(state.draw_mode == DRAW_MODE_XOR ? byte ^ mask : byte | mask);
}

inline bool row_inside(std::int32_t y) { return y >= state.min_y && y <= state.max_y; }
inline bool column_inside(std::int32_t x) { return x >= state.min_x && x <= state.max_x; }

// Draws pixel x of the scan line at `line` (an offset from row_offset) if the
// column lies inside the clip rectangle.
inline void plot_in_line(int line, std::int32_t x) {
    if (column_inside(x)) {
        change_byte(line + (x >> 3),
                    static_cast<std::uint8_t>(pixel_mask[static_cast<std::size_t>(x & 7)]));
    }
}

// As plot, for coordinates that the primitives compute beyond 16 bits.
inline void plot_wide(std::int32_t x, std::int32_t y) {
    if (row_inside(y)) {
        plot_in_line(row_offset(static_cast<std::int16_t>(y)), x);
    }
}

}  // namespace zephyra

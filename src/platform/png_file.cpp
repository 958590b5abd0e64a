/*
 * Turns the adapter's one-bit frame buffer into RGB rows and writes such rows as PNG through
 * libpng. picture_rgb reads each row at row_offset and makes each bit the foreground or the
 * background colour, repeating pixels across and rows down to scale. write_png takes that buffer
 * with its width and height; on failure it returns false and puts the cause in reason.
 */
#include "platform/png_file.h"

#include <algorithm>
#include <csetjmp>

#include <png.h>

#include "platform/adapter_memory.h"

namespace zephyra {

std::vector<std::uint8_t> picture_rgb(std::span<const std::uint8_t> frame_buffer, Rgb foreground,
                                      int scale_x, int scale_y) {
    const auto width = static_cast<std::size_t>(PICTURE_WIDTH * scale_x);
    // Width times height times three bytes, e.g. at scale 2 by 2: 1280 * 3 * 400 = 1,536,000.
    std::vector<std::uint8_t> rgb(width * 3 * static_cast<std::size_t>(PICTURE_HEIGHT * scale_y));
    std::size_t out = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const std::size_t line = row_offset(y);
        const std::size_t row_start = out;
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            const std::uint8_t byte = frame_buffer[line + static_cast<std::size_t>(x >> 3)];
            // Bit 7 is the leftmost pixel: for x = 10 the byte is 10 >> 3 = 1, and a shift by 2
            // brings bit 5 to the 0x80 test.
            const bool lit = ((byte << (x & 7)) & 0x80) != 0;
            const Rgb colour = lit ? foreground : BACKGROUND_RGB;
            for (int i = 0; i < scale_x; ++i) {
                rgb[out++] = colour.r;
                rgb[out++] = colour.g;
                rgb[out++] = colour.b;
            }
        }
        // The row just written is copied scale_y - 1 times below itself; at scale_y 1 nothing is
        // copied.
        for (int copy = 1; copy < scale_y; ++copy) {
            std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(row_start), width * 3,
                        rgb.begin() + static_cast<std::ptrdiff_t>(out));
            out += width * 3;
        }
    }
    return rgb;
}

bool write_png(std::FILE* file, int width, int height, std::span<const std::uint8_t> rgb,
               std::string& reason) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        reason = "out of memory";
        return false;
    }
    // libpng reports errors by longjmp; nothing with a destructor lives in this frame.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        reason = "PNG encoding failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // rgb must hold at least height rows of width * 3 bytes, read at this stride.
    const auto stride = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace zephyra

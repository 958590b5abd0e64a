#include "raster/frame_buffer.h"

#include "shell/program_state.h"

namespace zephyra {

std::uint16_t row_offset(std::int16_t y) {
    const auto uy = static_cast<std::uint16_t>(y);
    const auto even = static_cast<std::uint16_t>(uy & 0xFFFEu);
    return static_cast<std::uint16_t>(((uy & 1u) << 13) + (even << 5) + (even << 3));
}

void change_byte(int offset, std::uint8_t mask) {
    std::uint8_t& byte = screen_base[static_cast<std::size_t>(offset)];
    if (state.draw_mode == DRAW_MODE_XOR) {
        byte = static_cast<std::uint8_t>(byte ^ mask);
    } else {
        byte = static_cast<std::uint8_t>(byte | mask);
    }
}

void plot_wide(std::int32_t x, std::int32_t y) {
    if (x > state.max_x || x < state.min_x || y > state.max_y || y < state.min_y) {
        return;
    }
    const int offset = row_offset(static_cast<std::int16_t>(y)) + (x >> 3);
    change_byte(offset, static_cast<std::uint8_t>(pixel_mask[static_cast<std::size_t>(x & 7)]));
}

void plot(std::int16_t x, std::int16_t y) { plot_wide(x, y); }

}  // namespace zephyra

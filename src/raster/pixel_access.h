// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel access for the raster primitives' inner loops, inlined there: clip
// tests, and changing frame-buffer bytes in the current draw mode. Every write
// goes through a clip test first, so no write leaves the frame buffer.
#pragma once

#include <cstdint>
#include <type_traits>

#include "raster/frame_buffer.h"
#include "shared/program_state.h"

namespace zephyra {

// Changes one frame-buffer byte with mask: exclusive-or in draw mode 0x80, or otherwise.
inline void change_byte(int offset, std::uint8_t mask) {
    std::uint8_t& byte = screen_base[static_cast<std::size_t>(offset)];
    byte = static_cast<std::uint8_t>(state.draw_mode == DRAW_MODE_XOR ? byte ^ mask : byte | mask);
}

// For loops over many bytes: `change(byte, mask)` in the mode EXCLUSIVE_OR names,
// and `in_draw_mode(walk)`, which reads the draw mode once and calls
// walk(std::true_type{}) for exclusive-or, walk(std::false_type{}) for or. A
// write to the frame buffer may alias any variable, so a loop that tested the
// mode itself would read it again for every byte.
template <bool EXCLUSIVE_OR>
inline void change(std::uint8_t& byte, std::uint32_t mask) {
    byte = static_cast<std::uint8_t>(EXCLUSIVE_OR ? byte ^ mask : byte | mask);
}

template <typename Walk>
inline void in_draw_mode(Walk walk) {
    if (state.draw_mode == DRAW_MODE_XOR) {
        walk(std::true_type{});
    } else {
        walk(std::false_type{});
    }
}

inline bool row_inside(std::int32_t y) { return y >= state.min_y && y <= state.max_y; }
inline bool column_inside(std::int32_t x) { return x >= state.min_x && x <= state.max_x; }

// Draws pixel x of the scan line whose bytes start at `line` (from line_place)
// if the column lies inside the clip rectangle.
inline void plot_in_line(int line, std::int32_t x) {
    if (column_inside(x)) {
        change_byte(line + (x >> 3),
                    static_cast<std::uint8_t>(pixel_mask[static_cast<std::size_t>(x & 7)]));
    }
}

// As plot, for coordinates that the primitives compute beyond 16 bits.
inline void plot_wide(std::int32_t x, std::int32_t y) {
    if (row_inside(y)) {
        plot_in_line(line_place(y), x);
    }
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Straight lines in three cases: horizontal runs written a whole byte at a time
// between a head and a tail of single pixels, vertical runs walked with a running
// byte address, and all other lines stepped pixel by pixel (Bresenham) through
// plot. The pixel set depends only on the four arguments, so in exclusive-or mode
// drawing a line twice removes it again.
#pragma once

#include <cstdint>

namespace zephyra {

// How a horizontal run of n pixels from x splits: `head` single pixels up to a
// byte boundary, `whole_bytes` bytes of eight pixels, then `tail` single pixels.
struct HorizontalSplit {
    std::int32_t head = 0;
    std::int32_t whole_bytes = 0;
    std::int32_t tail = 0;
};
HorizontalSplit split_horizontal_run(std::int32_t x, std::int32_t n);

// Draws from (x0, y0) to (x1, y1) in the current draw_mode, clipped to the bounds.
// Horizontal and vertical lines include both end points; other lines leave out the
// end point. Identical end points draw nothing.
void draw_line(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1);

}  // namespace zephyra

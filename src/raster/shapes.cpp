// SPDX-License-Identifier: GPL-2.0-or-later
#include "raster/shapes.h"

#include <cmath>

#include "raster/frame_buffer.h"
#include "raster/line.h"
#include "raster/pixel_access.h"
#include "shared/wrap16.h"

namespace zephyra {

void draw_rect(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
    // x0 + (x1 - x0) wraps back to x1 in 16 bits, so the edges end on the corners.
    draw_line(x0, y0, x1, y0);
    draw_line(x1, y0, x1, y1);
    draw_line(x1, y1, x0, y1);
    draw_line(x0, y1, x0, y0);
}

namespace {

// Two pixels side by side on one scan line: every point of the circle is
// thickened by the pixel to its right.
void plot_pair(std::int32_t x, std::int32_t y) {
    if (!row_inside(y)) {
        return;
    }
    const int line = line_place(y);
    const std::int32_t bit = x & 7;
    if (bit != 7 && column_inside(x) && column_inside(x + 1)) {
        // Both pixels in one byte: one change of two bits equals two changes of one.
        const auto mask = static_cast<std::uint8_t>(pixel_mask[static_cast<std::size_t>(bit)] |
                                                    pixel_mask[static_cast<std::size_t>(bit + 1)]);
        change_byte(line + (x >> 3), mask);
        return;
    }
    plot_in_line(line, x);
    plot_in_line(line, x + 1);
}

// The eight points of one step of the walk, each with its right neighbour.
void plot_circle_pass(std::int32_t cx, std::int32_t cy, std::int32_t u, std::int32_t v) {
    plot_pair(cx + 2 * u, cy + v);
    plot_pair(cx - 2 * u, cy + v);
    plot_pair(cx - 2 * u, cy - v);
    plot_pair(cx + 2 * u, cy - v);
    plot_pair(cx + 2 * v, cy + u);
    plot_pair(cx - 2 * v, cy + u);
    plot_pair(cx - 2 * v, cy - u);
    plot_pair(cx + 2 * v, cy - u);
}

}  // namespace

// The radius is computed once in double precision; the walk is the midpoint
// circle in integers. Terms are kept in 32 bits, which matches the 16-bit machine
// for every circle that fits on the screen and keeps far larger ones finite.
void draw_circle(std::int16_t cx, std::int16_t cy, std::int16_t px, std::int16_t py) {
    const std::int32_t a = std::abs(std::int32_t{half16(sub16(cx, px))});
    const std::int32_t b = std::abs(std::int32_t{sub16(cy, py)});
    const auto r = static_cast<std::int32_t>(std::hypot(a, b));
    std::int32_t u = r;
    std::int32_t v = 0;
    std::int32_t d = -r;
    while (v <= u) {
        plot_circle_pass(cx, cy, u, v);
        d += 2 * v + 1;
        v += 1;
        if (d >= 0) {
            d -= 2 * u + 2;
            u -= 1;
        }
    }
}

}  // namespace zephyra

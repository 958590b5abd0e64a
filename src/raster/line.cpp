// SPDX-License-Identifier: GPL-2.0-or-later
// Differences and steps are taken in 32 bits. For every line whose extent fits
// the 16-bit machine arithmetic (|dx| and |dy| below 32767, which is every line the
// drawing tools make on screen) this gives the same pixels; beyond that the
// machine's registers would wrap, and we keep the declared line instead. Either
// way only pixels inside the clip rectangle are touched.
#include "raster/line.h"

#include <algorithm>
#include <cstdlib>

#include "raster/frame_buffer.h"
#include "raster/pixel_access.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

// A run that lies wholly inside the bounds changes each of its bytes once, with
// the mask of its pixels in that byte: the same pixels as single pixels and whole
// bytes would change, in a few byte changes. Rectangles are made of such runs.
void change_run(int line, std::int32_t x_from, std::int32_t x_to) {
    const std::int32_t first = x_from >> 3;
    const std::int32_t last = x_to >> 3;
    const auto head = static_cast<std::uint8_t>(0xFFu >> (x_from & 7));
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (x_to & 7)));
    if (first == last) {
        change_byte(line + first, static_cast<std::uint8_t>(head & tail));
        return;
    }
    std::uint8_t* const bytes = screen_base.data() + line;
    in_draw_mode([=](auto exclusive_or) {
        change<exclusive_or>(bytes[first], head);
        for (std::int32_t byte = first + 1; byte < last; ++byte) {
            change<exclusive_or>(bytes[byte], 0xFF);
        }
        change<exclusive_or>(bytes[last], tail);
    });
}

void draw_horizontal(std::int32_t x_from, std::int32_t x_to, std::int16_t y) {
    if (row_inside(y) && column_inside(x_from) && column_inside(x_to)) {
        change_run(line_place(y), x_from, x_to);
        return;
    }
    const HorizontalSplit split = split_horizontal_run(x_from, x_to - x_from + 1);
    std::int32_t x = x_from;
    for (std::int32_t i = 0; i < split.head; ++i) {
        plot_wide(x++, y);
    }
    if (y >= state.min_y && y <= state.max_y) {
        const int base = line_place(y);
        for (std::int32_t i = 0; i < split.whole_bytes; ++i, x += 8) {
            // With bounds on byte edges a byte lies wholly inside or wholly outside.
            if (x >= state.min_x && x + 7 <= state.max_x) {
                change_byte(base + (x >> 3), 0xFF);
            }
        }
    } else {
        x += 8 * split.whole_bytes;
    }
    for (std::int32_t i = 0; i < split.tail; ++i) {
        plot_wide(x++, y);
    }
}

// Rows outside the bounds are skipped: the walk covers the rows inside them, one
// byte of each.
void draw_vertical(std::int16_t x, std::int32_t y_from, std::int32_t y_to) {
    if (x > state.max_x || x < state.min_x) {
        return;
    }
    const std::int32_t first = std::max<std::int32_t>(y_from, state.min_y);
    const std::int32_t last = std::min<std::int32_t>(y_to, state.max_y);
    std::uint8_t* const column = screen_base.data() + (x >> 3);
    const std::uint16_t* const lines = shown_lines();
    const std::uint32_t mask = pixel_mask[static_cast<std::size_t>(x & 7)];
    in_draw_mode([=](auto exclusive_or) {
        for (std::int32_t y = first; y <= last; ++y) {
            change<exclusive_or>(column[lines[y]], mask);
        }
    });
}

// The Bresenham walk: M pixels from the start along the major axis, the end point
// left out. `plot_pixel` draws one pixel.
template <typename PlotPixel>
void walk_line(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
               PlotPixel plot_pixel) {
    const std::int32_t sx = dx < 0 ? -1 : 1;
    const std::int32_t sy = dy < 0 ? -1 : 1;
    const std::int32_t adx = std::abs(dx);
    const std::int32_t ady = std::abs(dy);
    const bool x_major = adx > ady;
    const std::int32_t major = x_major ? adx : ady;
    const std::int32_t minor = x_major ? ady : adx;
    std::int32_t e = major >> 1;
    for (std::int32_t k = 0; k < major; ++k) {
        plot_pixel(x, y);
        e += minor;
        if (e >= major) {
            e -= major;
            if (x_major) {
                y += sy;
            } else {
                x += sx;
            }
        }
        if (x_major) {
            x += sx;
        } else {
            y += sy;
        }
    }
}

// Every pixel of a line lies within the box of its two end points, so when both
// lie inside the bounds no pixel needs its own clip test, and the draw mode and
// the leading axis can be chosen once for the whole line: most lines the tools
// draw are such short strokes, and this is where tracking spends its drawing
// time. The minor axis steps without a branch (the error term's test has no
// pattern a predictor could learn); the pixels are those of walk_line.
template <bool EXCLUSIVE_OR, bool X_MAJOR>
void walk_inside(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    std::uint8_t* const frame = screen_base.data();
    const std::uint16_t* const lines = shown_lines();
    const std::int32_t major = X_MAJOR ? std::abs(dx) : std::abs(dy);
    const std::int32_t minor = X_MAJOR ? std::abs(dy) : std::abs(dx);
    const std::int32_t sx = dx < 0 ? -1 : 1;
    const std::int32_t sy = dy < 0 ? -1 : 1;
    // The error term e goes up by minor a pixel and down by major when it reaches
    // major, which steps the minor axis; taken as e + minor - major, the test is
    // its sign.
    const std::int32_t wrap = minor - major;
    std::int32_t e = major >> 1;
    for (std::int32_t k = 0; k < major; ++k) {
        // Both coordinates lie inside the picture here: unsigned, they index without
        // sign extension.
        const auto ux = static_cast<std::uint32_t>(x);
        change<EXCLUSIVE_OR>(frame[lines[static_cast<std::uint32_t>(y)] + (ux >> 3)],
                             pixel_mask[ux & 7]);
        const std::int32_t wrapped = e + wrap;
        const std::int32_t stays = wrapped >> 31;  // all ones while the minor axis stays
        e = wrapped + (major & stays);
        if constexpr (X_MAJOR) {
            x += sx;
            y += sy & ~stays;
        } else {
            y += sy;
            x += sx & ~stays;
        }
    }
}

bool point_inside(std::int32_t x, std::int32_t y) { return column_inside(x) && row_inside(y); }

void draw_general(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    if (point_inside(x, y) && point_inside(x + dx, y + dy)) {
        in_draw_mode([=](auto exclusive_or) {
            if (std::abs(dx) > std::abs(dy)) {
                walk_inside<exclusive_or, true>(x, y, dx, dy);
            } else {
                walk_inside<exclusive_or, false>(x, y, dx, dy);
            }
        });
        return;
    }
    walk_line(x, y, dx, dy, [](std::int32_t px, std::int32_t py) { plot_wide(px, py); });
}

}  // namespace

HorizontalSplit split_horizontal_run(std::int32_t x, std::int32_t n) {
    HorizontalSplit split;
    const std::int32_t into_byte = x & 7;
    if (!(into_byte == 0 && n >= 8)) {
        split.head = n < 8 ? n : 8 - into_byte;
    }
    const std::int32_t rest = n - split.head;
    // Strictly more than 8 pixels go whole; exactly 8 remaining go to the tail.
    split.whole_bytes = rest > 8 ? (rest - 1) / 8 : 0;
    split.tail = rest - 8 * split.whole_bytes;
    return split;
}

void draw_line(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
    if (x0 == x1 && y0 == y1) {
        return;
    }
    const std::int32_t dx = std::int32_t{x1} - x0;
    const std::int32_t dy = std::int32_t{y1} - y0;
    if (dy == 0) {
        draw_horizontal(std::min(x0, x1), std::max(x0, x1), y0);
    } else if (dx == 0) {
        draw_vertical(x0, std::min(y0, y1), std::max(y0, y1));
    } else {
        draw_general(x0, y0, dx, dy);
    }
}

}  // namespace zephyra

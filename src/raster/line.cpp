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

void draw_horizontal(std::int32_t x_from, std::int32_t x_to, std::int16_t y) {
    const HorizontalSplit split = split_horizontal_run(x_from, x_to - x_from + 1);
    std::int32_t x = x_from;
    for (std::int32_t i = 0; i < split.head; ++i) {
        plot_wide(x++, y);
    }
    if (y >= state.min_y && y <= state.max_y) {
        const int base = row_offset(y);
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

// Rows outside the bounds are skipped: the walk starts at the first row inside
// them, with the running address that row would have had (floor division, so a
// line starting above row 0 keeps every pixel on its own row).
void draw_vertical(std::int16_t x, std::int32_t y_from, std::int32_t y_to) {
    if (x > state.max_x || x < state.min_x) {
        return;
    }
    std::int32_t y = std::max<std::int32_t>(y_from, state.min_y);
    const std::int32_t last = std::min<std::int32_t>(y_to, state.max_y);
    if (y > last) {
        return;
    }
    int address = BANK_ROW_BYTES * (y >> 1) + (x >> 3);
    const auto mask = static_cast<std::uint8_t>(pixel_mask[static_cast<std::size_t>(x & 7)]);
    for (; y <= last; ++y) {
        if ((y & 1) != 0) {
            change_byte(address + BANK_BYTES, mask);
            address += BANK_ROW_BYTES;
        } else {
            change_byte(address, mask);
        }
    }
}

// Bresenham along the major axis: M pixels from the start, the end point left out.
void draw_general(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    const std::int32_t sx = dx < 0 ? -1 : 1;
    const std::int32_t sy = dy < 0 ? -1 : 1;
    const std::int32_t adx = std::abs(dx);
    const std::int32_t ady = std::abs(dy);
    const bool x_major = adx > ady;
    const std::int32_t major = x_major ? adx : ady;
    const std::int32_t minor = x_major ? ady : adx;
    std::int32_t e = major >> 1;
    for (std::int32_t k = 0; k < major; ++k) {
        plot_wide(x, y);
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

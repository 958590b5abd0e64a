// SPDX-License-Identifier: GPL-2.0-or-later
// Rectangle outlines and the double-width circles.
#pragma once

#include <cstdint>

namespace zephyra {

// Outline through two opposite corners, as four lines: top, right, bottom, left.
// Each corner is drawn twice, so in exclusive-or mode the four corners stay clear.
void draw_rect(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1);

// Circle about (cx, cy) sized by (px, py), twice as wide as tall, every point two
// pixels wide (the adapter's pixels are tall and narrow, so this looks round).
void draw_circle(std::int16_t cx, std::int16_t cy, std::int16_t px, std::int16_t py);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 4:3 picture sits in an output of any size, and how far it is
// enlarged by whole numbers before the last, smooth step: shared by the window
// and the exports, so that both show the picture the same way.
#pragma once

#include <cstdint>

namespace zephyra {

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

// The largest 4:3 rectangle centred in an area of width x height.
Rect letterbox(std::int32_t width, std::int32_t height);

// Whole-number enlargement across and down that fits in the final size: the
// sharp filter enlarges by these with hard pixels, then smooths only the last,
// fractional step, so no row comes out taller than its neighbours.
struct Prescale {
    std::int32_t x = 1;
    std::int32_t y = 1;
};
Prescale prescale_for(const Rect& final_rect);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 4:3 picture sits in an output of any size, and how far it is
// enlarged by whole numbers before the last, smooth step: shared by the window
// and the exports, so that both show the picture the same way.
#pragma once

#include <cstdint>

#include "shared/frame_layout.h"

namespace zephyra {

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

// The whole picture, in its own pixels.
inline constexpr Rect WHOLE_PICTURE{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT};

// The largest rectangle of the shape aspect_w : aspect_h centred in an area of
// width x height.
Rect fit_aspect(std::int32_t width, std::int32_t height, std::int64_t aspect_w,
                std::int64_t aspect_h);

// The largest 4:3 rectangle centred in an area of width x height.
Rect letterbox(std::int32_t width, std::int32_t height);

// The shape of `part` of the picture as the screen shows it, each pixel 5 wide
// to 12 tall (the whole picture: 4:3), as fit_aspect takes it.
inline constexpr std::int64_t SHOWN_PIXEL_W = 5;
inline constexpr std::int64_t SHOWN_PIXEL_H = 12;

// Whole-number enlargement across and down that fits in the final size: the
// sharp filter enlarges by these with hard pixels, then smooths only the last,
// fractional step, so no row comes out taller than its neighbours.
struct Prescale {
    std::int32_t x = 1;
    std::int32_t y = 1;
};
Prescale prescale_for(const Rect& final_rect, const Rect& source = WHOLE_PICTURE);

}  // namespace zephyra

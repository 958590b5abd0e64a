// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/picture_fit.h"

#include <algorithm>

namespace zephyra {

Rect fit_aspect(std::int32_t width, std::int32_t height, std::int64_t aspect_w,
                std::int64_t aspect_h) {
    Rect rect;
    // Cross-multiplying in 64 bits compares width/height with aspect_w/aspect_h without dividing.
    // A wider area keeps its full height, and the width is rounded to the nearest pixel. Example:
    // 1000 x 600 at 4:3 gives 600 > 2400 / 3, so h = 600 and w = (2400 + 1) / 3 = 800.
    if (std::int64_t{width} * aspect_h > std::int64_t{height} * aspect_w) {
        rect.h = height;
        rect.w =
            static_cast<std::int32_t>((std::int64_t{height} * aspect_w + aspect_h / 2) / aspect_h);
    } else {
        rect.w = width;
        rect.h =
            static_cast<std::int32_t>((std::int64_t{width} * aspect_h + aspect_w / 2) / aspect_w);
    }
    // Rounding to nearest can push a side one pixel past the area; these clamps keep the rectangle
    // inside it.
    rect.w = std::min(rect.w, width);
    rect.h = std::min(rect.h, height);
    // Halves the spare space, so an odd remainder leaves the extra pixel on the right or bottom;
    // 1000 x 600 gives x = 100, y = 0.
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

Rect letterbox(std::int32_t width, std::int32_t height) { return fit_aspect(width, height, 4, 3); }

Prescale prescale_for(const Rect& final_rect, const Rect& source) {
    // Whole quotients, never below 1, so an output smaller than the source still gets factor 1.
    // Example: 800 x 600 over 640 x 200 gives 1 across and 3 down.
    return Prescale{std::max(1, final_rect.w / source.w), std::max(1, final_rect.h / source.h)};
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/picture_fit.h"

#include <algorithm>

#include "shared/frame_layout.h"

namespace zephyra {

Rect letterbox(std::int32_t width, std::int32_t height) {
    Rect rect;
    if (std::int64_t{width} * 3 > std::int64_t{height} * 4) {
        rect.h = height;
        rect.w = static_cast<std::int32_t>((std::int64_t{height} * 4 + 1) / 3);
    } else {
        rect.w = width;
        rect.h = static_cast<std::int32_t>((std::int64_t{width} * 3 + 2) / 4);
    }
    rect.w = std::min(rect.w, width);
    rect.h = std::min(rect.h, height);
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

Prescale prescale_for(const Rect& final_rect) {
    return Prescale{std::max(1, final_rect.w / PICTURE_WIDTH),
                    std::max(1, final_rect.h / PICTURE_HEIGHT)};
}

}  // namespace zephyra

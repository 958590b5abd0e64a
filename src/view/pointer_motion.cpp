// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/pointer_motion.h"

#include <cmath>

#include "shared/frame_layout.h"

namespace zephyra {

namespace {

// Adds the motion to what was carried and returns the part truncated toward zero, keeping the
// signed fraction. For example, 0.7 + 0.6 returns 1 and keeps 0.3, while -0.4 - 0.8 returns -1 and
// keeps -0.2.
std::int32_t whole_part(double& remainder, double moved) {
    remainder += moved;
    const double whole = std::trunc(remainder);
    remainder -= whole;
    return static_cast<std::int32_t>(whole);
}

}  // namespace

PointerStep pointer_step(MotionRemainder& remainder, double host_dx, double host_dy,
                         double picture_w, double picture_h) {
    // With no picture area there is no scale; this returns no movement and leaves the remainder
    // untouched.
    if (picture_w <= 0.0 || picture_h <= 0.0) {
        return PointerStep{};
    }
    // A host move across the whole picture width becomes 640 screen pixels, and one down its whole
    // height becomes 200.
    return PointerStep{whole_part(remainder.x, host_dx * PICTURE_WIDTH / picture_w),
                       whole_part(remainder.y, host_dy * PICTURE_HEIGHT / picture_h)};
}

}  // namespace zephyra

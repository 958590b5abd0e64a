// SPDX-License-Identifier: GPL-2.0-or-later
// Host mouse motion as the driver's pointer movement. The PC's mouse driver counted
// 8 mickeys per 8 pixels across and 16 per 8 pixels down: as the screen's pixels
// are 2.4 times as tall as wide, a hand movement went about as far on the glass
// either way. We keep that feel by scaling host motion with the picture's size in
// the window: the pointer crosses the screen exactly when the host pointer would
// cross the picture, the same distance for the hand in every direction and at
// every window size. Fractions of a screen pixel are kept, so slow, careful
// movements add up instead of being lost.
#pragma once

#include <cstdint>

namespace zephyra {

struct MotionRemainder {
    double x = 0.0;  // screen pixels moved but not yet whole
    double y = 0.0;
};

struct PointerStep {
    std::int32_t dx = 0;  // whole screen pixels
    std::int32_t dy = 0;
};

// Host motion (dx, dy, in the units of the picture's size) over a picture shown
// picture_w x picture_h large, as whole screen pixels of the 640 x 200 screen.
PointerStep pointer_step(MotionRemainder& remainder, double host_dx, double host_dy,
                         double picture_w, double picture_h);

// Host button mask bit for the driver's mask: 1 left, 2 right, 4 middle.
inline constexpr std::uint16_t BUTTON_LEFT = 1;
inline constexpr std::uint16_t BUTTON_RIGHT = 2;
inline constexpr std::uint16_t BUTTON_MIDDLE = 4;

}  // namespace zephyra

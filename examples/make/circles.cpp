// SPDX-License-Identifier: GPL-2.0-or-later
#include "example_makers.h"
#include "replay_text.h"

namespace zephyra::examples {

namespace {

// One circle about (x, y) that the cursor sizes: each of the n positions draws
// a ring of radius radius(i), i = 0 .. n-1. A circle spans twice as many pixels
// across as down, so the cursor goes twice the radius along the row, or, where
// the row is too short, the radius down the column.
template <typename Radius>
std::string rings(int x, int y, int n, Radius radius) {
    std::string replay = at(x, y) + CIRCLE;
    for (int i = 0; i < n; ++i) {
        const int r = radius(i);
        replay += x + 2 * r <= 639 ? at(x + 2 * r, y) : at(x, y + r);
    }
    return replay + enter();
}

}  // namespace

std::string make_circles() {
    std::string replay = count(1);
    // A cone: rings growing as the picture rises.
    replay += rings(320, 100, 40, [](int i) { return 2 + 3 * i; });
    // A vase: the ring breathing in and out.
    replay += rings(320, 120, 90, [](int i) { return 70 + scaled(50, sine_milli(8 * i)); });
    // Ripples: huge rings about the top edge, swelling and falling back.
    replay += rings(320, 0, 120, [](int i) { return 80 + i / 2 + scaled(50, sine_milli(9 * i)); });
    // The cone again, the last picture.
    replay += rings(320, 100, 45, [](int i) { return 2 + 3 * i; });
    return replay + END;
}

}  // namespace zephyra::examples

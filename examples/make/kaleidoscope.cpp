// SPDX-License-Identifier: GPL-2.0-or-later
#include "example_makers.h"
#include "replay_text.h"

namespace zephyra::examples {

namespace {

// A rectangle from (x, y) to the cursor, which goes round an ellipse about
// (cx, cy) `turns` times, anticlockwise from angle `from`, 6 degrees a pass.
std::string spun_rectangle(int x, int y, int cx, int cy, int rx, int ry, int from, int turns) {
    return at(x, y) + RECTANGLE + arc(cx, cy, rx, ry, from, from + 360 * turns, 6) + enter();
}

// A circle about (x, y) breathing out to `largest` and in again, `breaths` times.
std::string breathing_circle(int x, int y, int largest, int breaths) {
    std::string replay = at(x, y) + CIRCLE;
    for (int i = 0; i < 45 * breaths; ++i) {
        replay += at(x + 2 * (10 + scaled(largest - 10, sine_milli(4 * i))), y);
    }
    return replay + enter();
}

}  // namespace

// Everything drawn in the upper half is drawn again mirrored in the lower half,
// and both halves flow towards the middle line, where they swallow each other.
std::string make_kaleidoscope() {
    std::string replay = count(1) + scroll_converge() + repeated(next_colour(), 11);
    replay += spun_rectangle(320, 20, 320, 50, 250, 40, 0, 2);
    // With rubber band on, every rectangle is drawn again where it stood a pass
    // before the picture moved: bells.
    replay += rubber_band() + next_colour();
    replay += spun_rectangle(160, 50, 160, 50, 140, 45, 0, 1);
    replay += spun_rectangle(480, 50, 480, 50, 140, 45, 180, 1);
    replay += rubber_band() + next_colour();
    replay += breathing_circle(320, 40, 110, 3);
    return replay + END;
}

}  // namespace zephyra::examples

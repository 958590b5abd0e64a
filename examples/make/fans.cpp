// SPDX-License-Identifier: GPL-2.0-or-later
#include "example_makers.h"
#include "replay_text.h"

namespace zephyra::examples {

namespace {

// A line from (x, y) to the cursor, which sweeps along an ellipse about (x, y)
// from angle `from` to angle `to` and back, `times` times, 3 degrees a pass;
// after every sweep the colour steps on when `colour_steps` says so.
std::string fan(int x, int y, int rx, int ry, int from, int to, int times, bool colour_steps) {
    const int by = from < to ? 3 : -3;
    std::string replay = at(x, y) + LINE;
    for (int sweep = 0; sweep < times; ++sweep) {
        replay +=
            sweep % 2 == 0 ? arc(x, y, rx, ry, from, to, by) : arc(x, y, rx, ry, to, from, -by);
        if (colour_steps) {
            replay += next_colour();
        }
    }
    return replay + enter();
}

}  // namespace

std::string make_fans() {
    // Rubber band on: every pass draws the line again where it stood before the
    // picture scrolled, so the line leaves itself behind in pairs. Ten colour
    // steps on the empty picture reach light green, and every sweep steps on.
    std::string replay = count(1) + rubber_band() + repeated(next_colour(), 10);
    replay += fan(320, 199, 319, 199, 0, 180, 4, true);
    replay += scroll_converge();
    replay += fan(0, 0, 639, 100, 0, -90, 2, false);
    replay += fan(639, 0, 639, 100, 180, 270, 2, false);
    replay += fan(320, 0, 319, 100, 180, 360, 2, false);
    replay += scroll_up();
    replay += fan(320, 199, 319, 199, 0, 180, 1, false);
    return replay + END;
}

}  // namespace zephyra::examples

// SPDX-License-Identifier: GPL-2.0-or-later
#include "example_makers.h"
#include "replay_text.h"

namespace zephyra::examples {

namespace {

// Rings about (x, y) growing from nothing to `largest` and back again.
std::string burst(int x, int y, int largest) {
    std::string replay = at(x, y) + CIRCLE;
    for (int angle = 0; angle <= 180; angle += 6) {
        replay += at(x + 2 + 2 * scaled(largest, sine_milli(angle)), y);
    }
    return replay + enter();
}

}  // namespace

std::string make_fireworks() {
    std::string replay = count(1) + scroll_converge() + repeated(next_colour(), 10);
    replay += burst(160, 40, 60) + next_colour();
    replay += burst(480, 40, 60) + next_colour();
    replay += burst(320, 20, 90) + next_colour();
    replay += at(320, 60) + CIRCLE + at(330, 60);
    replay += AUTO_DRAW;
    return replay;
}

}  // namespace zephyra::examples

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
    // Ten colour steps, on a picture still empty, reach light green; every burst
    // steps on to the next bright colour.
    std::string replay = count(1) + scroll_converge() + repeated(next_colour(), 10);
    replay += burst(160, 40, 60) + next_colour();
    replay += burst(480, 40, 60) + next_colour();
    replay += burst(320, 20, 90) + next_colour();
    // Auto-draw switched on while a circle is being sized: when the replay runs
    // out, its random walk takes the cursor, and with it the circle about
    // (320, 60), mirrored, and steps the colour now and then, until a key.
    replay += at(320, 60) + CIRCLE + at(330, 60);
    return replay + AUTO_DRAW;
}

}  // namespace zephyra::examples

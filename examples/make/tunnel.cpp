// SPDX-License-Identifier: GPL-2.0-or-later
#include "example_makers.h"
#include "replay_text.h"

namespace zephyra::examples {

namespace {

// Boxes centred on (320, 100) out to the cursor, n of them: the i-th reaches
// half_width(i) to the sides and half_height(i) up and down.
template <typename HalfWidth, typename HalfHeight>
std::string boxes(int n, HalfWidth half_width, HalfHeight half_height) {
    std::string replay = at(320, 100) + CENTRED_BOX;
    for (int i = 0; i < n; ++i) {
        replay += at(320 + half_width(i), 100 + half_height(i));
    }
    return replay + enter();
}

// A box growing from the middle to the whole picture along a quarter sine wave.
std::string tunnel(int n) {
    return boxes(
        n, [n](int i) { return 8 + scaled(310, sine_milli(90 * i / n)); },
        [n](int i) { return 3 + scaled(97, sine_milli(90 * i / n)); });
}

}  // namespace

std::string make_tunnel() {
    // The converging scroll draws no mirror copy of a centred box, but squeezes
    // every box it has drawn towards the middle line, shorter every pass.
    std::string replay = count(1) + scroll_converge();
    replay += tunnel(30);
    // With rubber band on, each box is drawn again where it stood a pass before:
    // the pairs shrink into spinning tops.
    replay += rubber_band();
    replay += boxes(
        150, [](int i) { return 20 + scaled(280, sine_milli(6 * i)); },
        [](int i) { return 8 + scaled(90, sine_milli(4 * i)); });
    replay += rubber_band() + scroll_up();
    replay += boxes(
        90, [](int i) { return 20 + scaled(280, sine_milli(4 * i)); },
        [](int i) { return 8 + scaled(90, sine_milli(4 * i)); });
    replay += scroll_converge();
    replay += tunnel(50);
    return replay + END;
}

}  // namespace zephyra::examples

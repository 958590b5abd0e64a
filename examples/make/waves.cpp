// SPDX-License-Identifier: GPL-2.0-or-later
#include "example_makers.h"
#include "replay_text.h"

namespace zephyra::examples {

namespace {

// A line hung from (x, y) whose other end runs to and fro across the picture,
// 8 pixels a pass, rising and falling about row `row` by `swell`: n passes.
std::string curtain(int x, int y, int row, int swell, int n) {
    std::string replay = at(x, y) + LINE;
    for (int i = 0; i < n; ++i) {
        const int across = (8 * i) % 1280;
        replay +=
            at(across < 640 ? across : 1279 - across, row + scaled(swell, sine_milli(10 * i)));
    }
    return replay + enter();
}

}  // namespace

std::string make_waves() {
    // The picture rising under it, the curtain's lower edge leaves a wave behind.
    std::string replay = count(1) + curtain(320, 0, 150, 40, 240);
    // Mirrored about the middle line, the curtain hangs from the top edge and
    // stands on the bottom one: sails, squeezed as the halves converge.
    replay += scroll_converge() + curtain(320, 0, 70, 25, 240);
    return replay + END;
}

}  // namespace zephyra::examples

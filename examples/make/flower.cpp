// SPDX-License-Identifier: GPL-2.0-or-later
// A flower drawn freehand that comes out whole although the picture scrolls up
// under the pen: every point is set lower by just as much as the picture will
// still scroll before the replay ends (two scan lines a pass at step 1), so the
// strokes rise into place as they are drawn and stand still at the end, when
// the scrolling stops.
#include <vector>

#include "example_makers.h"
#include "replay_text.h"

namespace zephyra::examples {

namespace {

struct Point {
    int x = 0;
    int y = 0;
};

using Stroke = std::vector<Point>;

// A rose of five petals about (x, y): r = cos(5t) for t over half a turn,
// which draws every petal once.
Stroke rose(int x, int y, int rx, int ry) {
    Stroke petals;
    for (int t = 0; t <= 180; t += 6) {
        const int r = cosine_milli(5 * t);
        petals.push_back(
            {x + scaled(scaled(rx, r), cosine_milli(t)), y - scaled(scaled(ry, r), sine_milli(t))});
    }
    return petals;
}

// A stroke from `from` to `to` in `parts` straight pieces, bowed by `bow` at its
// middle (and less towards its ends, along half a sine wave).
Stroke bowed(Point from, Point to, Point bow, int parts) {
    Stroke line;
    for (int i = 0; i <= parts; ++i) {
        const int swell = sine_milli(180 * i / parts);
        line.push_back({from.x + (to.x - from.x) * i / parts + scaled(bow.x, swell),
                        from.y + (to.y - from.y) * i / parts + scaled(bow.y, swell)});
    }
    return line;
}

// A leaf: out from its base to its tip bowed one way, and back bowed the other.
Stroke leaf(Point base, Point tip, Point bow) {
    Stroke outline = bowed(base, tip, bow, 6);
    const Stroke back = bowed(tip, base, {-bow.x, -bow.y}, 6);
    outline.insert(outline.end(), back.begin() + 1, back.end());
    return outline;
}

// Every stroke as events: a jump to its first point, the freehand command, a
// position for every further point and Enter. Each event is one pass that
// scrolls the picture by two scan lines (the step size 1), and so is the end
// code; a point is set that much lower for every pass still to come after the
// one that draws it.
std::string draw_rising(const std::vector<Stroke>& strokes) {
    int passes = 1;  // the end code's
    for (const Stroke& stroke : strokes) {
        passes += static_cast<int>(stroke.size()) + 2;
    }
    std::string replay;
    int pass = 0;
    for (const Stroke& stroke : strokes) {
        // The first point is drawn by the pass of the second.
        replay += at(stroke[0].x, stroke[0].y + 2 * (passes - pass - 3));
        replay += FREEHAND;
        pass += 2;
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            replay += at(stroke[i].x, stroke[i].y + 2 * (passes - pass - 1));
            ++pass;
        }
        replay += enter();
        ++pass;
    }
    return replay;
}

}  // namespace

std::string make_flower() {
    const std::vector<Stroke> strokes = {
        rose(320, 34, 130, 30),
        bowed({320, 34}, {304, 120}, {-10, 0}, 6),
        leaf({312, 84}, {240, 66}, {0, -7}),
        leaf({308, 102}, {380, 88}, {0, 7}),
    };
    return count(1) + draw_rising(strokes) + END;
}

}  // namespace zephyra::examples

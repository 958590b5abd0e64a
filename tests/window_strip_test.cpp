// SPDX-License-Identifier: GPL-2.0-or-later
// The strip's texts fit: at the ordinary window widths (700 and 1080 points
// wide) they are drawn at twice the font's size where they can be (at 1080 all
// but the longest), and are never cut: they fit at the font's own size down to
// the smallest window.
#include <gtest/gtest.h>

#include <vector>

#include "backends/window/window_strip.h"
#include "face/face_texts.h"
#include "host/host_settings.h"

namespace zephyra {
namespace {

// The bar's width in pixels for a window this many points wide (12 points of
// margin either side), on a screen of one pixel a point.
int bar_width(int window_points) { return window_points - 24; }

TEST(WindowStrip, TextsFitEveryWindowAndAreLargeWhereTheyCanBe) {
    struct Case {
        const char* name;
        FaceFacts facts;
        int zoom_at_700;
        int zoom_at_1080;
    };
    const PaceState paused{.passes_per_second = 12, .paused = true};
    const std::vector<Case> cases = {
        {"playing in the replay", {.pass = 1234, .replay_passes = 4400}, 2, 2},
        {"far past the replay's end", {.pass = 13897110000, .replay_passes = 440}, 2, 2},
        {"paused", {.pass = 200, .replay_passes = 290, .pace = paused}, 2, 2},
        {"the mouse captured", {.pass = 1234, .replay_passes = 4400, .captured = true}, 1, 2},
        {"the longest: paused with the mouse captured",
         {.pass = 99999999, .replay_passes = 99999999, .pace = paused, .captured = true},
         1,
         1},
        {"seeking far ahead",
         {.pass = 25000000, .replay_passes = 440, .seek_goal = 99999999},
         2,
         2},
        {"the end", {.pass = 99999999, .replay_passes = 99999999, .ended = true}, 1, 2},
        {"a screenshot saved", {.pass = 7, .message = "saved zephyra-0001.png"}, 2, 2},
    };
    for (const Case& c : cases) {
        const FaceTexts texts = face_texts(c.facts, FaceKind::window);
        EXPECT_EQ(strip_text_zoom(text_of(texts.position), text_of(texts.line), bar_width(700)),
                  c.zoom_at_700)
            << c.name;
        EXPECT_EQ(strip_text_zoom(text_of(texts.position), text_of(texts.line), bar_width(1080)),
                  c.zoom_at_1080)
            << c.name;
        const std::size_t characters = texts.position.size + 2 + texts.line.size;
        EXPECT_LE(characters * STRIP_FONT_CELL,
                  static_cast<std::size_t>(bar_width(MIN_WINDOW_WIDTH)))
            << c.name << ": fits the smallest window";
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What the strip says, and that it fits: at the ordinary window widths (700 and
// 1080 points wide) every text is drawn at twice the font's size but where it
// cannot be, and is never cut: it fits at the font's own size down to the
// smallest window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/window/window_strip.h"
#include "host/host_settings.h"

namespace zephyra {
namespace {

// The bar's width in pixels for a window this many points wide (12 points of
// margin either side), on a screen of one pixel a point.
int bar_width(int window_points) { return window_points - 24; }

TEST(WindowStrip, SaysWhereTheRunStandsAndWhatToDoAndFits) {
    struct Case {
        const char* name;
        StripFacts facts;
        const char* left;
        const char* right;
        int zoom_at_700;
    };
    const std::vector<Case> cases = {
        {"playing in the replay",
         {.pass = 1234, .replay_passes = 4400, .pace = "12 passes/s"},
         "pass 1,234 of 4,400",
         "12 passes/s",
         2},
        {"past the replay's end, in auto-draw",
         {.pass = 13897110, .replay_passes = 440, .pace = "12 passes/s"},
         "pass 13,897,110",
         "12 passes/s",
         2},
        {"paused",
         {.pass = 200, .replay_passes = 290, .pace = "paused: Pause plays"},
         "pass 200 of 290",
         "paused: Pause plays",
         2},
        {"the mouse captured",
         {.pass = 1234, .replay_passes = 4400, .pace = "12 passes/s", .captured = true},
         "pass 1,234 of 4,400",
         "12 passes/s - Ctrl+F10 frees the mouse",
         1},
        {"seeking far ahead",
         {.pass = 25000000, .replay_passes = 440, .seek_goal = 99999999, .pace = "12 passes/s"},
         "seeking to 99,999,999: 25%",
         "Esc stops",
         2},
        {"the end",
         {.pass = 440, .replay_passes = 440, .ended = true, .pace = "12 passes/s"},
         "pass 440 of 440",
         "end: Alt+Home again, Esc quits",
         1},
        {"the end, with a start screen to go back to",
         {.pass = 44, .replay_passes = 0, .ended = true, .esc_returns = true, .pace = "full speed"},
         "pass 44",
         "end: Alt+Home again, Esc back",
         2},
        {"a screenshot saved",
         {.pass = 7, .pace = "12 passes/s", .message = "saved zephyra-0001.png"},
         "pass 7",
         "saved zephyra-0001.png",
         2},
    };
    for (const Case& c : cases) {
        const StripText text = strip_text(c.facts);
        EXPECT_EQ(text.left, c.left) << c.name;
        EXPECT_EQ(text.right, c.right) << c.name;
        EXPECT_EQ(strip_text_zoom(text, bar_width(700)), c.zoom_at_700) << c.name;
        EXPECT_EQ(strip_text_zoom(text, bar_width(1080)), 2) << c.name;
        const std::size_t characters = text.left.size() + 2 + text.right.size();
        EXPECT_LE(characters * STRIP_FONT_CELL,
                  static_cast<std::size_t>(bar_width(MIN_WINDOW_WIDTH)))
            << c.name << ": fits the smallest window";
    }
}

TEST(WindowStrip, PausedSaysWhatResumes) {
    PaceState pace = pace_start(12, PaceTime{});
    EXPECT_EQ(strip_pace_label(pace), "12 passes/s");
    pace.paused = true;
    EXPECT_EQ(strip_pace_label(pace), "paused: Pause plays");
}

}  // namespace
}  // namespace zephyra

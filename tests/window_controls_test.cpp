// SPDX-License-Identifier: GPL-2.0-or-later
// The strip's buttons: which stand where at each width (the least needed give
// way in a squeezed strip, none at the smallest window), that each click lands on
// the button under it and nowhere else, that every button asks for an action a
// hotkey asks for, and what the tooltips and the speed's figure say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/window/window_controls.h"
#include "face/hotkeys.h"
#include "host/host_settings.h"

namespace zephyra {
namespace {

using enum StripControl;

// Only the first `count` boxes count; entries past it are ignored.
std::vector<StripControl> controls_of(const ControlsLayout& layout) {
    std::vector<StripControl> shown;
    for (std::size_t i = 0; i < layout.count; ++i) {
        shown.push_back(layout.boxes[i].control);
    }
    return shown;
}

TEST(WindowControls, TheLeastNeededGiveWayAsTheStripNarrows) {
    const std::vector<StripControl> all = {
        play, previous_chapter, next_chapter, slower, speed, faster, loop, volume, fullscreen};
    struct Case {
        int width;
        std::vector<StripControl> shown;
    };
    // At MIN_WINDOW_WIDTH and above all nine show; below that the chapter buttons go first (599),
    // then loop (519), volume (439) and the speed figure (359).
    const std::vector<Case> cases = {
        {1920, all},
        {MIN_WINDOW_WIDTH, all},
        {599, {play, slower, speed, faster, loop, volume, fullscreen}},
        {519, {play, slower, speed, faster, volume, fullscreen}},
        {439, {play, slower, speed, faster, fullscreen}},
        {359, {play, slower, faster, fullscreen}},
    };
    for (const Case& c : cases) {
        const ControlsLayout layout = controls_layout(c.width);
        EXPECT_EQ(controls_of(layout), c.shown) << "at " << c.width;
        // Within the strip's margins, left to right without overlapping, and the
        // texts' room between the two sides.
        int end = 12;
        // Each box starts at or after the end of the one before, beginning at the 12-point margin,
        // and lies wholly left of text_left or wholly right of text_right.
        for (std::size_t i = 0; i < layout.count; ++i) {
            const ControlBox& box = layout.boxes[i];
            EXPECT_GE(box.x, end) << "at " << c.width << ", box " << i;
            end = box.x + box.w;
            if (box.x >= layout.text_right) {
                EXPECT_GT(box.x, layout.text_right) << "at " << c.width;
            } else {
                EXPECT_LT(end, layout.text_left) << "at " << c.width;
            }
        }
        EXPECT_LE(end, c.width - 12) << "at " << c.width;
        // The texts keep at least half the width less 16: at 359 wide that is 163 points.
        EXPECT_GE(layout.text_right - layout.text_left, c.width / 2 - 16) << "at " << c.width;
    }
}

TEST(WindowControls, AClickLandsOnTheButtonUnderItOnly) {
    const ControlsLayout layout = controls_layout(1080);
    for (std::size_t i = 0; i < layout.count; ++i) {
        const ControlBox& box = layout.boxes[i];
        const int middle_x = box.x + box.w / 2;
        const int middle_y = box.y + box.h / 2;
        // The speed figure is shown but is not a button, so a click on it hits nothing.
        const std::optional<StripControl> button =
            box.control == speed ? std::nullopt : std::optional(box.control);
        EXPECT_EQ(control_at(layout, middle_x, middle_y), button) << "box " << i;
        // The hit area reaches 2 points above each box and at least 1 below it; 3 above belongs to
        // the timeline bar.
        EXPECT_EQ(control_at(layout, box.x, box.y - 2), button) << "just above box " << i;
        EXPECT_EQ(control_at(layout, box.x + box.w - 1, box.y + box.h + 1), button)
            << "just below box " << i;
        EXPECT_EQ(control_at(layout, middle_x, box.y - 3), std::nullopt)
            << "over the bar, above box " << i;
        EXPECT_EQ(control_at(layout, box.x - 1, middle_y), std::nullopt) << "left of box " << i;
        // The right edge is exclusive: x + w hits the next control only when that box starts right
        // there.
        EXPECT_EQ(control_at(layout, box.x + box.w, middle_y),
                  i + 1 < layout.count && layout.boxes[i + 1].x == box.x + box.w
                      ? std::optional(layout.boxes[i + 1].control)
                      : std::nullopt)
            << "right of box " << i;
    }
    // A point in the middle of the texts' room, 20 down, belongs to no control.
    EXPECT_EQ(control_at(layout, (layout.text_left + layout.text_right) / 2, 20), std::nullopt)
        << "on the texts";
}

// A click does what the button's key does: its action is one the window's keys
// ask for, and the tooltip names that key.
TEST(WindowControls, EveryButtonIsAHotkeysActionAndItsTipNamesTheKey) {
    // Every control except the speed figure must map to an action with a window hotkey, and its
    // tip must name that key in parentheses.
    for (const StripControl control :
         {play, previous_chapter, next_chapter, slower, faster, loop, volume, fullscreen}) {
        const PlayerAction action = control_action(control);
        const std::string_view key = first_hotkey_for(action, FaceKind::window);
        ASSERT_FALSE(key.empty()) << static_cast<int>(control);
        const std::string tip = control_tip(control, ControlsView{});
        EXPECT_NE(tip.find("(" + std::string(key) + ")"), std::string::npos) << tip;
    }
    EXPECT_EQ(control_action(speed), PlayerAction::none);
}

TEST(WindowControls, TipsAndTheSpeedSayTheState) {
    struct Case {
        StripControl control;
        ControlsView view;
        const char* tip;
    };
    // Tips follow the view: paused says Play, loop on and fullscreen say so, and a muted volume
    // names only the mute key.
    const std::vector<Case> cases = {
        {play, {.paused = true}, "Play (Pause)"},
        {play, {.paused = false}, "Pause (Pause)"},
        {faster, {}, "Faster (Ctrl+F12)"},
        {previous_chapter, {}, "Chapter before (Alt+PageUp)"},
        {loop, {.loop = true}, "Loop is on (Alt+L)"},
        {fullscreen, {.fullscreen = true}, "Leave fullscreen (Alt+Enter)"},
        {volume,
         {.volume_percent = 40},
         "Volume 40%: Mute (Alt+F11), louder (Alt+Up), softer (Alt+Down)"},
        {volume, {.muted = true, .volume_percent = 40}, "Sound on (Alt+F11)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(control_tip(c.control, c.view), c.tip);
    }
    // The figure is "N/s", or "full" at PACE_MAX; fast-forward shows ">>" over the 12 passes a
    // second.
    const PaceState twelve{.passes_per_second = 12};
    const PaceState flat_out{.passes_per_second = PACE_MAX};
    const PaceState fast_forward{.passes_per_second = 12, .fast_forward = true};
    const PaceState widest{.passes_per_second = 2000};
    EXPECT_EQ(text_of(speed_figure(twelve)), "12/s");
    EXPECT_EQ(text_of(speed_figure(flat_out)), "full");
    EXPECT_EQ(text_of(speed_figure(fast_forward)), ">>");
    EXPECT_EQ(text_of(speed_figure(widest)), "2000/s");
    // At the narrowest full strip, box 4 (after play, the two chapter buttons and slower) is the
    // speed figure, and it must hold six 8-point glyphs, the width of "2000/s".
    const ControlsLayout layout = controls_layout(MIN_WINDOW_WIDTH);
    EXPECT_EQ(layout.boxes[4].control, speed);
    EXPECT_GE(layout.boxes[4].w, 6 * 8) << "the widest figure fits its room";
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The command loop: what it does with the event that ends a tracking call, and
// the background colour step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "shared/program_state.h"
#include "shell/command_loop.h"
#include "test_support.h"
#include "tools/track.h"

namespace zephyra {
namespace {

class CommandLoop : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_world();
        state.mouse_present = 1;
        state.tool = TOOL_NONE;
    }
};

// F3 and F4 end a tracking call and are acted on by the command loop itself: F3
// flips the marker, F4 installs the system's own mouse cursor and then, the next
// time, gives the driver back its default shape.
TEST_F(CommandLoop, FunctionKeysThatEndTracking) {
    struct Case {
        const char* name;
        std::string replay;
        std::uint8_t marker_visible;
        std::uint8_t shape_pending;
        bool custom_shape;
    };
    const std::vector<Case> cases = {
        {"nothing", "q", 0, 1, false},
        {"F3 shows the marker", "^=", 1, 1, false},
        {"F3 twice hides it again", "^=^=", 0, 1, false},
        {"F4 installs the cross", "^>", 0, 0, true},
        {"F4 twice restores the driver's arrow", "^>^>", 0, 1, false},
        {"F3 and F4 act independently", "^>^=^>", 1, 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        test::use_replay(c.replay);
        command_loop();
        EXPECT_EQ(state.marker_visible, c.marker_visible) << c.name;
        EXPECT_EQ(state.mouse_shape_pending, c.shape_pending) << c.name;
        EXPECT_EQ(driver_cursor().custom_shape, c.custom_shape) << c.name;
        if (c.custom_shape) {
            EXPECT_EQ(driver_cursor().masks, mouse_cursor_masks) << c.name;
            EXPECT_EQ(driver_cursor().hot_x, MOUSE_CURSOR_HOT_X) << c.name;
        }
        EXPECT_EQ(state.replay_active, 0) << c.name << ": the loop runs until the replay ends";
    }
}

// F2 steps the colour through 1..15: after 15 comes 1 again, never 0 (black on
// black).
TEST_F(CommandLoop, ColourStepWrapsFromFifteenToOne) {
    struct Case {
        std::int16_t from;
        std::int16_t to;
    };
    const std::vector<Case> cases = {{0, 1}, {1, 2}, {14, 15}, {15, 1}};
    for (const Case& c : cases) {
        state.background_colour = c.from;
        next_background();
        EXPECT_EQ(state.background_colour, c.to) << "from " << c.from;
        EXPECT_EQ(selected_foreground_colour(), c.to) << "from " << c.from;
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The tracking loop, the shape tools, the marker and the tone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/run_hook.h"
#include "input/auto_draw.h"
#include "outputs/run_outputs.h"
#include "platform/adapter_memory.h"
#include "platform/input_script.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/speaker.h"
#include "raster/frame_buffer.h"
#include "raster/line.h"
#include "raster/scroll.h"
#include "raster/shapes.h"
#include "shared/program_state.h"
#include "test_support.h"
#include "tools/marker_tone.h"
#include "tools/shape_tools.h"
#include "tools/track.h"

namespace zephyra {
namespace {

class Tracking : public ::testing::Test {
protected:
    // Every tracking test starts from the blank, row-permuted picture and load-time state.
    void SetUp() override { test::reset_world(); }

    // One call of track over a replay; returns the number of passes it made.
    std::uint64_t track_replay(const std::string& replay) {
        test::use_replay(replay);
        // Counts passes as the difference between two counter readings, so the counter never needs
        // resetting.
        const std::uint64_t before = passes_finished();
        // Clears any pending event, so track reads its first event from the replay.
        set_event(NO_EVENT);
        track();
        return passes_finished() - before;
    }
};

// Codes 0x3B to 0x44 are taken as pending extended events. For each one, track returns without
// reading the replay, so the replay position stays 0 and the tool and the start column 320 are
// unchanged.
TEST_F(Tracking, PendingFunctionKeyReturnsAtOnce) {
    for (int code = 0x3B; code <= 0x44; ++code) {
        test::reset_world();
        test::use_replay("^M");
        state.tool = TOOL_LINE;
        set_event(static_cast<std::uint8_t>(code));
        state.extended_key = 1;
        track();
        EXPECT_EQ(state.replay_pos, 0) << "no event is read for " << code;
        EXPECT_EQ(state.tool, TOOL_LINE) << code;
        EXPECT_EQ(state.cursor_x, 320) << code;
    }
}

TEST_F(Tracking, WhichEventsKeepTrackingGoing) {
    struct Case {
        const char* name;
        std::string replay;
        std::uint64_t passes;
        int key;
        int extended;
    };
    // Each case gives the replay, then the number of passes track makes, the event code and
    // extended flag left behind when it returns. Every case must also end with no tool and the
    // speaker silent.
    const std::vector<Case> cases = {
        {"directions and position", "^H^P^K^M^G^I^O^Q^`^~1\n2\nq", 11, 'q', 0},
        {"settings keep going", "^<^A^B^T^U^;", 6, 0x3B, 1},
        {"F3 ends", "^=", 1, 0x3D, 1},
        {"keypad minus ends", "^J", 1, 0x4A, 1},
        {"odd extended codes end", "^N", 1, 0x4E, 1},
        {"plus and minus end", "+", 1, '+', 0},
        {"A keeps going, becomes ~", "aAq", 3, 'q', 0},
        {"right button keeps going", "^R.^x", 2, 0x0D, 0},
        {"left button becomes Enter", "^L.q", 1, 0x0D, 0},
        {"both buttons without a tool end", "^[", 1, 0x1B, 0},
        {"end of replay", "^M", 2, ' ', 0},
    };
    for (const Case& c : cases) {
        // Resets before every case so that state from one replay cannot carry into the next.
        test::reset_world();
        EXPECT_EQ(track_replay(c.replay), c.passes) << c.name;
        EXPECT_EQ(event_code(), c.key) << c.name;
        EXPECT_EQ(state.extended_key, c.extended) << c.name;
        EXPECT_EQ(state.tool, TOOL_NONE) << c.name;
        EXPECT_FALSE(speaker_sounding()) << c.name;
    }
}

TEST_F(Tracking, SettingsTakeEffect) {
    // In the second replay the scroll mode goes from 2 back to 1 and sound from 0 back to 1, so
    // the settings toggle rather than just set.
    track_replay("^<^A^B^U^<q");
    EXPECT_EQ(state.background_colour, 2);
    EXPECT_EQ(state.rubber_band, 1);
    EXPECT_EQ(state.sound_on, 0);
    EXPECT_EQ(state.scroll_mode, 2);
    track_replay("^T^Bq");
    EXPECT_EQ(state.scroll_mode, 1);
    EXPECT_EQ(state.sound_on, 1);
}

TEST_F(Tracking, CountPrefixSetsTheStepAndTheScroll) {
    test::fill_frame_with_noise(11);
    // Keeps the noise picture so the expected frame can be built from it after the first tracking.
    const AdapterMemory old = platform.adapter;
    track_replay("12^Mq");
    // The count of 12 becomes the step, so one move takes the cursor from 320 to 332.
    EXPECT_EQ(state.cursor_x, 332);
    EXPECT_EQ(state.step_size, 12);
    platform.adapter = old;
    scroll_up(12);
    scroll_up(12);
    const FrameImage expected = frame_image();
    // The same seed gives the same noise, so the second tracking starts from the picture the
    // expectation was scrolled from.
    test::fill_frame_with_noise(11);
    track_replay("0^Mq");
    EXPECT_EQ(state.step_size, 12) << "a count of 0 keeps the step";
    // The cursor is not reset between the two trackings, so the second move goes on from 332 to
    // 344.
    EXPECT_EQ(state.cursor_x, 332 + 12);
    EXPECT_EQ(frame_image(), expected) << "two passes, each scrolled by 12";
}

TEST_F(Tracking, CursorMovesAreClampedAfterExtendedEventsOnly) {
    struct Case {
        const char* name;
        std::string replay;
        int x, y;
    };
    // The cursor is held to x 0..639 and y 0..199. A step of 999 right and down stops at (639,
    // 199). A count of 65535 acts as a step of −1, moving 320 to 319.
    const std::vector<Case> cases = {
        {"position beyond the bounds", "^~-5\n250\nq", 0, 199},
        {"big step right and down", "999^Qq", 639, 199},
        {"big step up and left", "999^Gq", 0, 0},
        {"negative step", "65535^Mq", 319, 100},
        {"home", "^M^MHq", 320, 100},
    };
    for (const Case& c : cases) {
        test::reset_world();
        track_replay(c.replay);
        EXPECT_EQ(state.cursor_x, c.x) << c.name;
        EXPECT_EQ(state.cursor_y, c.y) << c.name;
    }
}

TEST_F(Tracking, MouseMovementsAndButtons) {
    state.mouse_present = 1;
    state.no_mouse = 0;
    // A live movement takes the cursor to the pointer, not by the step.
    state.auto_draw = 0;
    // With the replay off, events come from the keyboard queue and the mouse driver instead.
    state.replay_active = 0;
    push_key({'q', 0});
    move_pointer_to(400, 20);
    set_event(NO_EVENT);
    track();
    EXPECT_EQ(state.cursor_x, 400);
    EXPECT_EQ(state.cursor_y, 20);
    EXPECT_EQ(event_code(), 'q');
}

// Both buttons still set while an extended event is handled (auto-draw leaves
// the button flags alone) step the tool and wait for the release.
TEST_F(Tracking, BothButtonsCycleTheTool) {
    // Tracking writes one trace line per pass to this file. Each line holds the pass, key,
    // extended flag, x, y and tool, and only the tool is checked.
    const std::string trace = test::write_temp_file("cycle.trace", "");
    std::string message;
    RunOptions options;
    options.trace_path = trace;
    ASSERT_TRUE(file_outputs().open(options, message)) << message;
    state.mouse_present = 1;
    state.auto_draw = 1;
    state.both_buttons = 1;
    state.tool = TOOL_CENTRED_BOX;
    // 3 sets both button bits.
    set_mouse_buttons(3);
    // The first draw gives r = 3, the background step (extended F2).
    std::uint16_t seed = 0;
    // Tries seeds from 0 upward. For each, it applies the step s·22695477+1 and keeps bits 16–30
    // of the result mod 100, stopping at the first seed for which that value is 3.
    while (((static_cast<std::uint32_t>(seed) * 22695477u + 1u) >> 16 & 0x7FFF) % 100 != 3) {
        ++seed;
    }
    seed_random(seed);
    const std::vector<ScriptEntry> script = {
        {2, true, {}, 320, 100, 0}, {2, false, {'k', 0}, 0, 0, 0}, {3, false, {'q', 0}, 0, 0, 0}};
    install_input_script(script);
    set_event(NO_EVENT);
    track();
    ASSERT_TRUE(file_outputs().finish(message)) << message;
    EXPECT_EQ(state.background_colour, 2) << "F2 once generated, once repeated after the key";
    EXPECT_EQ(event_code(), 'q');
    std::istringstream lines(test::read_file(trace));
    std::vector<int> tools;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int pass = 0, key = 0, extended = 0, x = 0, y = 0, tool = 0;
        fields >> pass >> key >> extended >> x >> y >> tool;
        tools.push_back(tool);
    }
    // The tool goes from the centred box to the rectangle on the first pass, then to the box, and
    // stays the box on the third line.
    EXPECT_EQ(tools, (std::vector<int>{TOOL_RECTANGLE, TOOL_BOX, TOOL_BOX}));
}

TEST_F(Tracking, ToneFollowsTheCursor) {
    struct Case {
        int x, y;
        std::uint16_t divisor;
    };
    // The centre (320, 100) gives divisor 0, and the corners give the largest divisors, such as
    // 64000 at (0, 0).
    for (const Case c : {Case{320, 100, 0}, Case{0, 199, 320}, Case{319, 0, 200}, Case{0, 0, 64000},
                         Case{639, 0, 63800}, Case{321, 199, 1}}) {
        EXPECT_EQ(tone_divisor(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)),
                  c.divisor)
            << c.x << "," << c.y;
    }
    track_replay("^M");
    EXPECT_FALSE(speaker_sounding()) << "off when tracking ends";
    // Tracking ends with the speaker silent, but the divisor is left as the last position set it.
    EXPECT_EQ(speaker_divisor(), 800) << "last tuned for (328, 100)";
}

TEST_F(Tracking, MarkerCross) {
    state.marker_visible = 1;
    state.cursor_x = 0;
    state.cursor_y = 0;
    toggle_marker();
    // The cross at (0, 0) keeps only its arms that lie on screen: two pixels right, two down and
    // the centre. A second toggle clears it again.
    EXPECT_EQ(test::lit_pixels(), (test::PixelSet{{0, 0}, {0, 1}, {1, 0}, {0, 2}, {2, 0}}));
    EXPECT_EQ(state.draw_mode, DRAW_MODE_OR) << "the draw mode is put back";
    toggle_marker();
    EXPECT_TRUE(test::lit_pixels().empty());

    state.marker_visible = 0;
    // When the marker is not visible, toggling plots nothing.
    toggle_marker();
    EXPECT_TRUE(test::lit_pixels().empty());

    // With a mouse, the driver's pointer is the marker and nothing is plotted.
    state.marker_visible = 1;
    state.mouse_present = 1;
    state.no_mouse = 0;
    toggle_marker();
    EXPECT_TRUE(driver_cursor_visible());
    EXPECT_TRUE(test::lit_pixels().empty());
    toggle_marker();
    EXPECT_FALSE(driver_cursor_visible());
}

// Expected frames are built by drawing the declared calls on a copy and
// scrolling as the passes do.
class Redraw : public Tracking {
protected:
    // Holds the frame the test expects; build fills it in.
    FrameImage expected{};
    void expect_frame(const char* name) { EXPECT_EQ(frame_image(), expected) << name; }
    template <typename Draw>
    void build(Draw draw) {
        // Draws the expected calls on a cleared picture in XOR mode, so a shape drawn twice erases
        // itself as a rubber band does. It then puts the tested picture back for expect_frame to
        // compare with.
        const AdapterMemory actual = platform.adapter;
        clear_adapter_memory();
        state.draw_mode = DRAW_MODE_XOR;
        draw();
        expected = frame_image();
        platform.adapter = actual;
    }
};

TEST_F(Redraw, FreehandWithMirror) {
    state.tool = TOOL_FREEHAND;
    state.scroll_mode = 2;
    state.step_size = 1;
    track_replay("^I");
    // The mirror takes row y to 200 − y, so the line to row 99 is mirrored to row 101; each pass
    // is followed by a scroll of one step.
    build([] {
        draw_line(320, 100, 321, 99);
        draw_line(320, 100, 321, 101);
        scroll_converge(1);
        scroll_converge(1);
    });
    expect_frame("freehand line and its mirror, then two scrolls");
}

TEST_F(Redraw, RubberBandRectangleErasesAtOldCoordinates) {
    state.tool = TOOL_RECTANGLE;
    state.rubber_band = 1;
    state.anchor_x = 300;
    state.anchor_y = 90;
    state.step_size = 2;
    track_replay("^Q^Q");
    build([] {
        // The third scroll in this build comes from the pass that reaches the end of the replay.
        draw_rect(300, 90, 320, 100);  // erase of the outline to the start position
        draw_rect(300, 90, 322, 102);
        scroll_up(2);
        draw_rect(300, 90, 322, 102);
        draw_rect(300, 90, 324, 104);
        scroll_up(2);
        scroll_up(2);
    });
    expect_frame("rectangle with rubber band");
}

// With rubber band on, the box first draws its previous outline again where it
// stood (erasing it), then the new one at the moved cursor.
TEST_F(Redraw, RubberBandBoxErasesThePreviousBox) {
    state.tool = TOOL_BOX;
    state.rubber_band = 1;
    state.shape_w = 10;
    state.shape_h = 5;
    state.cursor_x = 100;
    state.cursor_y = 50;
    state.step_size = 2;
    // Two steps of 2 to the right move the box from x 100 to 102, then to 104; y stays 50.
    track_replay("^M^Mq");
    build([] {
        draw_rect(100, 50, 110, 55);  // the erase, at the position before the move
        draw_rect(102, 50, 112, 55);
        scroll_up(2);
        draw_rect(102, 50, 112, 55);
        draw_rect(104, 50, 114, 55);
        scroll_up(2);
        scroll_up(2);
    });
    expect_frame("box with rubber band");
}

TEST_F(Redraw, BoxClampAndHangingMirror) {
    state.tool = TOOL_BOX;
    state.scroll_mode = 2;
    state.shape_w = 20;
    state.shape_h = 10;
    state.cursor_x = 630;
    state.cursor_y = 150;
    state.step_size = 1;
    track_replay("^Pq");
    // The 20-wide box is pulled left so that its right edge stays on screen (639 − 20 = 619); one
    // step down takes y from 150 to 151.
    EXPECT_EQ(state.cursor_x, 619);
    EXPECT_EQ(state.cursor_y, 151);
    build([] {
        draw_rect(619, 151, 639, 161);
        // The mirror begins at row 200 − 151 = 49 and keeps the box's height of 10, down to row
        // 59.
        draw_rect(619, 49, 639, 59);
        scroll_converge(1);
        scroll_converge(1);
    });
    expect_frame("box pulled left, mirror hanging down from row 49");
}

TEST_F(Redraw, CentredBoxGrowsFromWhereTrackingBegan) {
    state.tool = TOOL_CENTRED_BOX;
    state.scroll_mode = 2;
    state.rubber_band = 1;
    state.shape_w = 1;
    state.shape_h = 1;
    state.step_size = 3;
    track_replay("^Qq");
    // One step of 3 sets the half-width and half-height to 3. The outline grows from 319..321 to
    // 317..323 around the centre, and no mirror is drawn despite scroll mode 2.
    EXPECT_EQ(state.shape_w, 3);
    EXPECT_EQ(state.shape_h, 3);
    build([] {
        draw_rect(319, 99, 321, 101);
        draw_rect(317, 97, 323, 103);
        scroll_converge(3);
        scroll_converge(3);
    });
    expect_frame("centred box, no mirror");
}

TEST_F(Redraw, CircleNeverErases) {
    state.tool = TOOL_CIRCLE;
    state.rubber_band = 1;
    state.anchor_x = 320;
    state.anchor_y = 100;
    state.step_size = 4;
    track_replay("^M^Mq");
    build([] {
        // The radius point moves from 324 to 328; the first circle is never drawn again, so it is
        // not erased.
        draw_circle(320, 100, 324, 100);
        scroll_up(4);
        draw_circle(320, 100, 328, 100);
        scroll_up(4);
        scroll_up(4);
    });
    expect_frame("two circles, no erase");
}

class ShapeTools : public Tracking {
protected:
    void run_tool(void (*tool)(), const std::string& replay) {
        test::use_replay(replay);
        // Starts the tool with a letter event pending.
        set_event('X');
        tool();
    }
};

TEST_F(ShapeTools, FinishOrCancel) {
    struct Case {
        const char* name;
        void (*tool)();
        std::string replay;
        bool final_shape;
    };
    // A finished shape is drawn from (320, 100) to one step of 1 further, (321, 101); a cancelled
    // shape leaves only what tracking drew.
    const std::vector<Case> cases = {
        {"R finished", tool_rectangle, "^M^P^x", true},
        {"R cancelled", tool_rectangle, "^M^P\x1b", false},
        {"L finished by F3", tool_line, "^M^P^=", true},
        {"L cancelled", tool_line, "^M^P\x1b", false},
        {"C finished by a letter", tool_circle, "^M^Pq", true},
        {"C cancelled", tool_circle, "^M^P\x1b", false},
    };
    for (const Case& c : cases) {
        test::reset_world();
        state.step_size = 1;
        run_tool(c.tool, c.replay);
        // The same run is rebuilt with track, the matching tool state and the anchor, plus the
        // final shape drawn by hand when it was finished; both frames must match.
        const FrameImage with_tool = frame_image();
        test::reset_world();
        state.step_size = 1;
        state.tool = c.tool == tool_rectangle ? TOOL_RECTANGLE
                     : c.tool == tool_line    ? TOOL_LINE
                                              : TOOL_CIRCLE;
        state.anchor_x = 320;
        state.anchor_y = 100;
        test::use_replay(c.replay);
        set_event('X');
        track();
        if (c.final_shape) {
            if (c.tool == tool_rectangle) {
                draw_rect(320, 100, 321, 101);
            } else if (c.tool == tool_line) {
                draw_line(320, 100, 321, 101);
            } else {
                draw_circle(320, 100, 321, 101);
            }
        }
        EXPECT_EQ(with_tool, frame_image()) << c.name;
    }
}

TEST_F(ShapeTools, CircleReturnsTheCursorToItsCentre) {
    state.mouse_present = 1;
    for (const char* replay : {"^M^Mq", "^M^M\x1b"}) {
        test::reset_world();
        state.mouse_present = 1;
        run_tool(tool_circle, replay);
        // Whether the circle is finished or cancelled, the cursor, the mouse position and the
        // driver's pointer all return to the centre at 320.
        EXPECT_EQ(state.cursor_x, 320) << replay;
        EXPECT_EQ(state.mouse_x, 320) << replay;
        EXPECT_EQ(driver_status().x, 320) << replay;
    }
}

TEST_F(ShapeTools, PolylineEndsOnlyOnEscape) {
    state.step_size = 10;
    run_tool(tool_polyline, "^M^xq^P^=^K\x1b^M");
    EXPECT_EQ(event_code(), 0x1B);
    // After two steps of 10 the anchor stands at (330, 110); the cursor then moves back to 320.
    EXPECT_EQ(state.anchor_x, 330) << "the last segment began where the previous ended";
    EXPECT_EQ(state.anchor_y, 110);
    EXPECT_EQ(state.cursor_x, 320);
    EXPECT_EQ(state.replay_pos, 12) << "the code after ESC is left for the command loop";
}

TEST_F(ShapeTools, BoxDrawsItsFirstBoxWithExclusiveOr) {
    state.step_size = 9;
    state.cursor_x = 635;
    state.cursor_y = 198;
    run_tool(tool_box, "q");
    EXPECT_EQ(state.draw_mode, DRAW_MODE_OR) << "put back as found";
    // The first box is 9 wide and 4 high. It is pulled in from (635, 198) to (630, 195), so that
    // 630 + 9 = 639 and 195 + 4 = 199 stay on screen.
    EXPECT_EQ(state.shape_w, 9);
    EXPECT_EQ(state.shape_h, 4);
    EXPECT_EQ(state.cursor_x, 630);
    EXPECT_EQ(state.cursor_y, 195);
    // The box (630, 195)-(639, 199), corners clear, then scrolled up 18 lines.
    EXPECT_TRUE(test::pixel_lit(631, 177));
    EXPECT_TRUE(test::pixel_lit(630, 178));
    EXPECT_FALSE(test::pixel_lit(630, 177));
    EXPECT_FALSE(test::pixel_lit(639, 181));
    // Each 10-wide edge has 8 pixels and each 5-high side has 3, because the corners are clear: 22
    // pixels.
    EXPECT_EQ(test::lit_pixels().size(), 2u * 8 + 2u * 3);
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The event source, the count prefix and auto-draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/program_end.h"
#include "input/auto_draw.h"
#include "input/count_prefix.h"
#include "input/event_source.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "shared/program_state.h"
#include "test_support.h"

namespace zephyra {
namespace {

// Each test starts from reset_world() with a mouse driver present.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_world();
        state.mouse_present = 1;
    }
};

// read_count reads a decimal count into a 16-bit value and leaves the next code as the event.
// Traced: "65536x" wraps to 0 and "32768x" to -32768. A back-quote between digits is skipped, so
// "1`2x" gives 12. A replay ending after "5" leaves ' '. '^' marks the next code as extended.
TEST_F(Input, CountPrefix) {
    struct Case {
        std::string replay;
        int count;
        int key;
        int extended;
    };
    const std::vector<Case> cases = {
        {"x", 0, 'x', 0},
        {"12^H", 12, 0x48, 1},
        {"0R", 0, 'R', 0},
        {"00R", 0, 'R', 0},
        {"007x", 7, 'x', 0},
        {"1`2x", 12, 'x', 0},
        {"5^;", 5, 0x3B, 1},
        {"5", 5, ' ', 0},
        {"65536x", 0, 'x', 0},
        {"32768x", -32768, 'x', 0},
        {"`5x", 0, 0x60, 0},  // a NO_EVENT before any digit comes
                              // back at once
        {"^5x", 0, '5', 1},   // an extended code equal to a digit is no digit
        {"3^`x", 3, '0', 1},  // an extended NO_EVENT after a digit turns into '0' and ends
    };
    for (const Case& c : cases) {
        test::reset_world();
        test::use_replay(c.replay);
        // 99 shows that read_count writes the count even when no digit comes.
        std::int16_t count = 99;
        read_count(count);
        EXPECT_EQ(count, c.count) << c.replay;
        EXPECT_EQ(event_code(), c.key) << c.replay;
        EXPECT_EQ(state.extended_key, c.extended) << c.replay;
    }
}

// Cursor and last mouse position are both (100, 50). A move gives its direction's extended keypad
// code (0x47 up-left through 0x51 down-right) and takes the new position. The left, right or
// middle button gives an extended ' ', and both give a plain 0x1B; a button leaves the position as
// it was. Standing still gives 0 and leaves NO_EVENT (0x60).
TEST_F(Input, MousePoll) {
    struct Case {
        const char* name;
        int x, y, buttons;
        int result, key, extended, moved, left, right, both;
        int mouse_x, mouse_y;  // cursor is at (100, 50); last set position (100, 50)
    };
    const std::vector<Case> cases = {
        {"still", 100, 50, 0, 0, 0x60, 0, 0, 0, 0, 0, 100, 50},
        {"up left", 90, 40, 0, 1, 0x47, 1, 1, 0, 0, 0, 90, 40},
        {"up right", 110, 40, 0, 1, 0x49, 1, 1, 0, 0, 0, 110, 40},
        {"down left", 90, 60, 0, 1, 0x4F, 1, 1, 0, 0, 0, 90, 60},
        {"down right", 110, 60, 0, 1, 0x51, 1, 1, 0, 0, 0, 110, 60},
        {"straight down", 100, 60, 0, 1, 0x50, 1, 1, 0, 0, 0, 100, 60},
        {"left", 99, 50, 0, 1, 0x4B, 1, 1, 0, 0, 0, 99, 50},
        {"right", 101, 50, 0, 1, 0x4D, 1, 1, 0, 0, 0, 101, 50},
        {"up", 100, 0, 0, 1, 0x48, 1, 1, 0, 0, 0, 100, 0},
        {"left button", 10, 10, 1, 1, ' ', 1, 0, 1, 0, 0, 100, 50},
        {"right button", 10, 10, 2, 1, ' ', 1, 0, 0, 1, 0, 100, 50},
        {"both buttons", 10, 10, 3, 1, 0x1B, 0, 0, 0, 0, 1, 100, 50},
        {"middle button", 10, 10, 4, 1, ' ', 1, 0, 0, 0, 0, 100, 50},
        {"left and middle", 10, 10, 5, 1, ' ', 1, 0, 0, 0, 0, 100, 50},
    };
    for (const Case& c : cases) {
        test::reset_world();
        state.mouse_present = 1;
        state.cursor_x = 100;
        state.cursor_y = 50;
        state.mouse_x = 100;
        state.mouse_y = 50;
        set_event(NO_EVENT);
        // All four flags start at 1, so each case shows which ones poll_mouse clears: only the
        // pressed button's flag survives, and middle, alone or with left, sets none.
        state.left_button = state.right_button = state.both_buttons = state.mouse_moved = 1;
        move_pointer_to(c.x, c.y);
        set_mouse_buttons(static_cast<std::uint16_t>(c.buttons));
        EXPECT_EQ(poll_mouse(), c.result) << c.name;
        EXPECT_EQ(event_code(), c.key) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(state.extended_key, c.extended) << c.name;
        }
        EXPECT_EQ(state.mouse_moved, c.moved) << c.name;
        EXPECT_EQ(state.left_button, c.left) << c.name;
        EXPECT_EQ(state.right_button, c.right) << c.name;
        EXPECT_EQ(state.both_buttons, c.both) << c.name;
        EXPECT_EQ(state.mouse_x, c.mouse_x) << c.name;
        EXPECT_EQ(state.mouse_y, c.mouse_y) << c.name;
    }
}

// Without a driver, a pressed button gives no event and left_button is cleared.
TEST_F(Input, NoMouseDriverMeansNoMouseEvents) {
    state.mouse_present = 0;
    state.left_button = 1;
    set_mouse_buttons(1);
    EXPECT_EQ(poll_mouse(), 0);
    EXPECT_EQ(state.left_button, 0);
}

// next_live_event drops the back-quote and returns 'r', then the extended 0x3C. With 'q' waiting
// and the pointer moved 10 to the right, the mouse is reported first and 'q' stays waiting.
TEST_F(Input, LiveEvents) {
    // The mouse is asked first; a typed back-quote is dropped.
    state.cursor_x = 320;
    state.cursor_y = 100;
    push_key({'`', 0x29});
    push_key({'r', 0x13});
    push_key({0, 0x3C});
    next_live_event();
    EXPECT_EQ(event_code(), 'r');
    EXPECT_EQ(state.extended_key, 0);
    next_live_event();
    EXPECT_EQ(event_code(), 0x3C);
    EXPECT_EQ(state.extended_key, 1);
    push_key({'q', 0});
    move_pointer_to(330, 100);
    next_live_event();
    EXPECT_EQ(event_code(), SCAN_RIGHT) << "the mouse before the waiting key";
    EXPECT_TRUE(key_ready());
}

// With no live input left, the run ends by throwing ProgramEnd.
TEST_F(Input, LiveInputRunningOutEndsTheRun) { EXPECT_THROW(next_live_event(), ProgramEnd); }

// Ctrl-C (character 3) seen by key_ready ends the run with EXIT_INTERRUPTED.
TEST_F(Input, CtrlCAtTheKeyReadyTestEnds130) {
    push_key({3, 0x2E});
    try {
        key_ready();
        FAIL() << "Ctrl-C must end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_status, EXIT_INTERRUPTED);
    }
}

// A key pressed while "^Hq" replays brings up the stop prompt: 'z' is that key, and the answer
// follows it. extended_key and left_button start at 1 so a stop can be shown to keep them.
class StopPrompt : public Input {
protected:
    // Runs next_event with a key waiting, then `answer` typed at the prompt.
    void answer(const std::vector<KeyPress>& keys) {
        test::use_replay("^Hq");
        state.extended_key = 1;
        state.left_button = 1;
        push_key({'z', 0x2C});
        for (const KeyPress& key : keys) {
            push_key(key);
        }
        next_event();
    }
    // The text cells of row 22 from column 1 on, 17 of them, are blank.
    static bool prompt_cells_blank() {
        for (int y = 176; y < 184; ++y) {
            for (int x = 8; x < 8 * 18; ++x) {
                if (test::pixel_lit(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(StopPrompt, Answers) {
    struct Case {
        const char* name;
        std::vector<KeyPress> keys;
        bool stops;
    };
    // Only 'y' or 'Y' then Enter stops. The field takes one character, so a second one is refused,
    // and backspace erases it. Extended keys, Esc and Tab are ignored. Either way the prompt is
    // wiped and the cursor ends at column 18.
    const std::vector<Case> cases = {
        {"y", {{'y', 0}, {13, 0}}, true},
        {"Y", {{'Y', 0}, {13, 0}}, true},
        {"n", {{'n', 0}, {13, 0}}, false},
        {"enter alone", {{13, 0}}, false},
        {"other character", {{'q', 0}, {13, 0}}, false},
        {"second character refused", {{'y', 0}, {'n', 0}, {13, 0}}, true},
        {"backspace erases", {{'y', 0}, {8, 0}, {'n', 0}, {13, 0}}, false},
        {"extended keys ignored", {{0, 0x48}, {27, 0}, {9, 0}, {'y', 0}, {13, 0}}, true},
    };
    for (const Case& c : cases) {
        test::reset_world();
        state.mouse_present = 1;
        answer(c.keys);
        // A stop clears replay_active and leaves ' '. Going on gives the replay's next code, the
        // extended 0x48 from ^H.
        EXPECT_EQ(state.replay_active, c.stops ? 0 : 1) << c.name;
        if (c.stops) {
            EXPECT_EQ(event_code(), ' ') << c.name;
            EXPECT_EQ(state.extended_key, 1) << c.name << ": kept from before the call";
            EXPECT_EQ(state.left_button, 1) << c.name << ": kept from before the call";
        } else {
            EXPECT_EQ(event_code(), 0x48) << c.name << ": the replay goes on with its next code";
        }
        EXPECT_TRUE(prompt_cells_blank()) << c.name;
        EXPECT_EQ(text_cursor().column, 18) << c.name;
    }
}

// With no answer typed, the run ends at the prompt, which stays drawn with the cursor at row 22,
// column 14.
TEST_F(StopPrompt, ShowsThePromptWhileWaiting) {
    test::use_replay("q");
    push_key({'z', 0});
    try {
        next_event();  // no answer arrives: the headless run ends at the prompt
        FAIL();
    } catch (const ProgramEnd&) {
    }
    EXPECT_FALSE(prompt_cells_blank());
    EXPECT_EQ(text_cursor().row, 22);
    EXPECT_EQ(text_cursor().column, 14);
}

// The rule is s = s * 22695477 + 1 (mod 2^32), returning bits 16 to 30. Traced from seed 1: s =
// 22695478 = 0x015A4E36, and 0x015A = 346. Seed 0xFFFF checks that the product wraps at 32 bits.
TEST_F(Input, Random15FollowsTheReferenceRule) {
    seed_random(1);
    std::uint32_t s = 1;
    for (int i = 0; i < 1000; ++i) {
        s = s * 22695477u + 1u;
        ASSERT_EQ(random15(), static_cast<int>((s >> 16) & 0x7FFF)) << "draw " << i;
    }
    seed_random(1);
    EXPECT_EQ(random15(), 346);
    EXPECT_EQ(random15(), 130);
    seed_random(0xFFFF);
    EXPECT_EQ(random15(), static_cast<int>(((0xFFFFu * 22695477u + 1u) >> 16) & 0x7FFF));
}

TEST_F(Input, AutoDirections) {
    // Maps 1..3 to -1, 4..5 to 0 and 6..8 to 1; element 0 is unused.
    const std::array<int, 9> expected = {0, -1, -1, -1, 0, 0, 1, 1, 1};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(auto_direction(n), expected[static_cast<std::size_t>(n)]) << n;
    }
}

// Finds a seed whose first draws satisfy `wanted`, using the reference rule.
template <typename Wanted>
std::uint16_t seed_where(Wanted wanted) {
    // Tries every 16-bit seed from 0 up and returns the first whose five draws, made by random15's
    // rule, satisfy `wanted`. If none does, it records a failure and returns 0.
    for (std::uint32_t seed = 0; seed <= 0xFFFF; ++seed) {
        std::uint32_t s = seed;
        std::array<int, 5> draws{};
        for (int& draw : draws) {
            s = s * 22695477u + 1u;
            draw = static_cast<int>((s >> 16) & 0x7FFF);
        }
        if (wanted(draws)) {
            return static_cast<std::uint16_t>(seed);
        }
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// The first draw modulo 100 picks a special event: 1 gives '-', 2 '+', 3 the extended 0x3C, and 4
// no event but auto_drift on. cursor_x stays 320.
TEST_F(Input, AutoDrawSpecialChoices) {
    struct Case {
        int r;
        int key;
        int extended;
    };
    for (const Case c : {Case{1, '-', 0}, Case{2, '+', 0}, Case{3, 0x3C, 1}, Case{4, 0x60, 0}}) {
        test::reset_world();
        seed_random(seed_where([&](const auto& d) { return d[0] % 100 == c.r; }));
        state.auto_draw = 1;
        next_auto_event();
        EXPECT_EQ(event_code(), c.key) << "r = " << c.r;
        EXPECT_EQ(state.extended_key, c.extended) << "r = " << c.r;
        EXPECT_EQ(state.cursor_x, 320) << "r = " << c.r;
        EXPECT_EQ(state.auto_drift, c.r == 4 ? 1 : 0) << "r = " << c.r;
    }
}

TEST_F(Input, AutoDrawMovesAndBounces) {
    // A drift move from x 635 going right by 10 stops at 639 and turns left.
    seed_random(seed_where([](const auto& d) { return d[0] % 100 > 4 && d[1] % 16 + 1 == 10; }));
    state.auto_drift = 1;
    state.auto_dx = 1;
    state.auto_dy = 0;
    state.cursor_x = 635;
    next_auto_event();
    EXPECT_EQ(event_code(), NO_EVENT);
    EXPECT_EQ(state.cursor_x, 639);
    EXPECT_EQ(state.auto_dx, -1);
    EXPECT_EQ(state.cursor_y, 100);

    // Drift with no direction starts to the right.
    test::reset_world();
    seed_random(seed_where([](const auto& d) { return d[0] % 100 > 4; }));
    state.auto_drift = 1;
    next_auto_event();
    EXPECT_EQ(state.auto_dx, 1);
    EXPECT_GT(state.cursor_x, 320);

    // A fresh move takes both directions and steps from the draws, in order.
    test::reset_world();
    // A fresh move takes auto_dx from d[1] % 8 + 1 (6 or more gives 1) and auto_dy from d[2] % 8 +
    // 1 (3 or less gives -1). It then moves d[3] % 20 in x and d[4] % 10 in y, both kept above 0
    // so a move shows.
    const std::uint16_t seed = seed_where([](const auto& d) {
        return d[0] % 100 > 4 && d[1] % 8 + 1 >= 6 && d[2] % 8 + 1 <= 3 && d[3] % 20 > 0 &&
               d[4] % 10 > 0;
    });
    seed_random(seed);
    std::uint32_t s = seed;
    std::array<int, 5> draws{};
    for (int& draw : draws) {
        s = s * 22695477u + 1u;
        draw = static_cast<int>((s >> 16) & 0x7FFF);
    }
    next_auto_event();
    EXPECT_EQ(state.auto_dx, 1);
    EXPECT_EQ(state.auto_dy, -1);
    EXPECT_EQ(state.cursor_x, 320 + draws[3] % 20);
    EXPECT_EQ(state.cursor_y, 100 - draws[4] % 10);

    // Beyond both maxima: both axes clamped and both directions reversed.
    test::reset_world();
    seed_random(seed_where([](const auto& d) { return d[0] % 100 > 4; }));
    state.auto_drift = 1;
    state.auto_dx = 1;
    state.auto_dy = 1;
    state.cursor_x = 700;
    state.cursor_y = 300;
    next_auto_event();
    EXPECT_EQ(state.cursor_x, 639);
    EXPECT_EQ(state.cursor_y, 199);
    EXPECT_EQ(state.auto_dx, -1);
    EXPECT_EQ(state.auto_dy, -1);
}

// A key during auto-draw turns it off and is taken as one whole press, the extended {0, 0x48}. The
// event 0x3C is not replaced, and 'k' stays waiting.
TEST_F(Input, AKeyStopsAutoDrawAndKeepsThePreviousEvent) {
    state.auto_draw = 1;
    set_event(0x3C);
    state.extended_key = 1;
    push_key({0, 0x48});
    push_key({'k', 0});
    next_event();
    EXPECT_EQ(state.auto_draw, 0);
    EXPECT_EQ(event_code(), 0x3C);
    EXPECT_EQ(state.extended_key, 1);
    EXPECT_TRUE(key_ready()) << "one whole key press is taken, the next stays";
}

}  // namespace
}  // namespace zephyra

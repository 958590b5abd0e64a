// SPDX-License-Identifier: GPL-2.0-or-later
// The code a recording writes for each event, and what the decoder makes of it
// again: the same event where the replay format has a code for it, the
// documented stand-in where it has not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/event_codes.h"
#include "input/replay.h"
#include "shared/program_state.h"
#include "test_support.h"

namespace zephyra {
namespace {

// The three values read back from the program state after one replay event. The defaulted ==
// compares all three, so a case fails if any one differs.
struct Decoded {
    int key;
    int extended;
    int buttons;  // 1 left, 2 right, 3 both
    bool operator==(const Decoded&) const = default;
};

// Lets EXPECT_EQ print a mismatching Decoded as {key, extended, buttons}. It sits in Decoded's
// namespace, where gtest's lookup finds it.
std::ostream& operator<<(std::ostream& out, const Decoded& d) {
    return out << "{" << d.key << ", " << d.extended << ", " << d.buttons << "}";
}

// A plain, non-extended event whose code is the character; every other field keeps TakenEvent's
// defaults.
TakenEvent live_key(std::uint8_t character) {
    TakenEvent event;
    event.code = character;
    return event;
}

// The same, flagged extended, so the code is read as a scan code rather than a character.
TakenEvent live_scan(std::uint8_t scan) {
    TakenEvent event;
    event.code = scan;
    event.extended = true;
    return event;
}

TakenEvent button(bool left, bool right) {
    TakenEvent event = live_scan(SCAN_BUTTON);
    event.left_button = left;
    event.right_button = right;
    return event;
}

// Built on KEY_ESC rather than SCAN_BUTTON. The table expects it written as "^[" and decoded as
// {KEY_ESC, 0, 3}.
TakenEvent both_buttons() {
    TakenEvent event = live_key(KEY_ESC);
    event.both_buttons = true;
    return event;
}

// An extended SCAN_RIGHT event with mouse_moved set. The table expects it written as a position,
// e.g. (-361, 199) as "^~-361\n199\n", which decodes to code 0 with the cursor there, not to
// SCAN_RIGHT.
TakenEvent movement_to(std::int16_t x, std::int16_t y) {
    TakenEvent event = live_scan(SCAN_RIGHT);
    event.mouse_moved = true;
    event.mouse_x = x;
    event.mouse_y = y;
    return event;
}

// Takes the event by value and returns the copy, so helpers nest, as in from(origin,
// at_cursor(live_scan(0), -5, 250)).
TakenEvent at_cursor(TakenEvent event, std::int16_t x, std::int16_t y) {
    event.cursor_x = x;
    event.cursor_y = y;
    return event;
}

TakenEvent from(EventOrigin origin, TakenEvent event) {
    event.origin = origin;
    return event;
}

// Plays `code` as a replay and returns the first event with the cursor it leaves.
Decoded decode(const std::string& code, std::int16_t& x, std::int16_t& y) {
    // Resets before each decode so the cursor and button flags left by the previous case cannot
    // leak in. Cases without a position expect x 320, y 100 afterwards.
    test::reset_world();
    test::use_replay(code);
    next_replay_event();
    x = state.cursor_x;
    y = state.cursor_y;
    // Left wins over right, and right over both: an event with left and right set reads as 1.
    const int buttons = state.left_button ? 1 : state.right_button ? 2 : state.both_buttons ? 3 : 0;
    return {event_code(), state.extended_key, buttons};
}

TEST(EventCodes, EachEventAndWhatTheReplayMakesOfIt) {
    struct Case {
        const char* name;
        TakenEvent event;
        std::string code;
        Decoded decoded;
        // Kept by every case whose code carries no position.
        std::int16_t x = 320;  // the cursor after decoding
        std::int16_t y = 100;
    };
    // An extended code whose byte the format already uses for a button, Enter, a position or the
    // end, such as 'R' or '%', cannot be written, so it becomes "^ " and decodes as {' ', 1, 0}. A
    // plain '^' or Ctrl-Z becomes " ".
    const std::vector<Case> cases = {
        {"character", live_key('q'), "q", {'q', 0, 0}},
        {"command letter from the replay",
         from(EventOrigin::replay, live_key('R')),
         "R",
         {'R', 0, 0}},
        {"count digit", live_key('5'), "5", {'5', 0, 0}},
        {"no-event character",
         from(EventOrigin::replay, live_key(NO_EVENT)),
         "`",
         {NO_EVENT, 0, 0}},
        {"Esc key", live_key(KEY_ESC), "\x1b", {KEY_ESC, 0, 0}},
        {"line feed", live_key(0x0A), "\n", {0x0A, 0, 0}},
        {"Enter", live_key(KEY_CR), "^x", {KEY_CR, 0, 0}},
        {"end code", live_key('%'), "%", {' ', 0, 0}},
        {"caret: a space stands in", live_key('^'), " ", {' ', 0, 0}},
        {"Ctrl-Z: a space stands in", live_key(0x1A), " ", {' ', 0, 0}},
        {"cursor key", live_scan(SCAN_RIGHT), "^M", {SCAN_RIGHT, 1, 0}},
        {"F2", live_scan(SCAN_F2), "^<", {SCAN_F2, 1, 0}},
        {"Shift-F2", live_scan(SCAN_SHIFT_F2), "^U", {SCAN_SHIFT_F2, 1, 0}},
        {"extended no-event",
         from(EventOrigin::replay, live_scan(NO_EVENT)),
         "^`",
         {NO_EVENT, 1, 0}},
        {"Insert: its code is the right button's", live_scan('R'), "^ ", {' ', 1, 0}},
        {"keypad 5: its code is the left button's", live_scan('L'), "^ ", {' ', 1, 0}},
        {"Shift-F8: its code is both buttons'", live_scan('['), "^ ", {' ', 1, 0}},
        {"Alt-1: its code is Enter's", live_scan('x'), "^ ", {' ', 1, 0}},
        {"Alt-7: its code is a position's", live_scan('~'), "^ ", {' ', 1, 0}},
        {"Alt-K: its code is the end's", live_scan('%'), "^ ", {' ', 1, 0}},
        {"scan code of a CR", live_scan(0x0D), "^ ", {' ', 1, 0}},
        {"scan code of Ctrl-Z", live_scan(0x1A), "^ ", {' ', 1, 0}},
        {"scan code 0: a position where the cursor is",
         at_cursor(live_scan(0), 12, 34),
         "^~12\n34\n",
         {0, 1, 0},
         12,
         34},
        {"mouse movement: where it takes the cursor",
         movement_to(-361, 199),
         "^~-361\n199\n",
         {0, 1, 0},
         -361,
         199},
        {"left button", button(true, false), "^L.", {' ', 1, 1}},
        {"right button", button(false, true), "^R.", {' ', 1, 2}},
        {"both buttons", both_buttons(), "^[", {KEY_ESC, 0, 3}},
        {"middle button", button(false, false), "^ ", {' ', 1, 0}},
        {"an ordinary event reads no button flag",
         [] {
             // A plain space with both_buttons set still writes " " and reads no button, so the
             // flag alone does not make the both-buttons code.
             TakenEvent event = live_key(' ');
             event.both_buttons = true;
             return event;
         }(),
         " ",
         {' ', 0, 0}},
        {"recorded position",
         from(EventOrigin::replay, at_cursor(live_scan(0), -5, 250)),
         "^~-5\n250\n",
         {0, 1, 0},
         -5,
         250},
        {"a position's 16-bit extremes",
         at_cursor(live_scan(0), -32768, 32767),
         "^~-32768\n32767\n",
         {0, 1, 0},
         -32768,
         32767},
    };
    for (const Case& c : cases) {
        // A fresh writer per case: the writer keeps state between events, as the auto-draw test
        // shows.
        CodeWriter writer;
        const std::string code = replay_code(c.event, writer);
        EXPECT_EQ(code, c.code) << c.name;
        // The longest case, "^~-32768\n32767\n", is 2 + 6 + 1 + 5 + 1 = 15 bytes, and it must fit
        // this bound.
        EXPECT_LE(code.size(), LONGEST_CODE_BYTES) << c.name;
        // Zeroed so the comparison fails unless decode sets both from the state.
        std::int16_t x = 0;
        std::int16_t y = 0;
        EXPECT_EQ(decode(code, x, y), c.decoded) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
}

// Auto-draw's '+' and '-' keep tracking going in the session; after a position,
// which leaves the replay's loop going on movement codes alone, they become the
// movement that moves nothing, until F2 or the stopping 'A' sets it going again.
TEST(EventCodes, AutoDrawStretches) {
    // Marks the event as coming from auto-draw; extended picks a scan code over a character.
    const auto auto_event = [](std::uint8_t code, bool extended = false) {
        return from(EventOrigin::auto_draw, extended ? live_scan(code) : live_key(code));
    };
    // An auto-draw move is a NO_EVENT carrying the cursor, written as a position such as
    // "^~330\n104\n".
    const auto auto_move = [&](std::int16_t x, std::int16_t y) {
        return at_cursor(auto_event(NO_EVENT), x, y);
    };
    // A NO_EVENT flagged as the stop, written as "A".
    TakenEvent stop = auto_event(NO_EVENT);
    stop.auto_draw_stopped = true;
    struct Case {
        const char* name;
        std::vector<TakenEvent> events;
        std::string codes;
    };
    const std::vector<Case> cases = {
        {"'+' right after A", {live_key('A'), auto_event('+')}, "A+"},
        {"moves are positions",
         {live_key('A'), auto_move(330, 104), auto_move(318, 96)},
         "A^~330\n104\n^~318\n96\n"},
        {"'+' and '-' after a move",
         {live_key('A'), auto_move(330, 104), auto_event('+'), auto_event('-')},
         "A^~330\n104\n^`^`"},
        {"F2 sets tracking going again",
         {live_key('A'), auto_move(330, 104), auto_event(SCAN_F2, true), auto_event('-')},
         "A^~330\n104\n^<-"},
        {"the stop is an A",
         {live_key('A'), auto_move(330, 104), stop, live_key('q')},
         "A^~330\n104\nAq"},
        {"a stop after F2 is an A too",
         {live_key('A'), auto_event(SCAN_F2, true),
          [&] {
              // F2 that also stops is written as "A" alone, not "^<", so the stop outranks F2's
              // own code.
              TakenEvent again = auto_event(SCAN_F2, true);
              again.auto_draw_stopped = true;
              return again;
          }()},
         "A^<A"},
    };
    for (const Case& c : cases) {
        // One writer for all the events of a case, since what it has already written decides later
        // codes. After "A" and a position, '+' gives "^`" instead of "+".
        CodeWriter writer;
        std::string codes;
        for (const TakenEvent& event : c.events) {
            codes += replay_code(event, writer);
        }
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The replay code for each event the program takes: what a recording writes so
// that playing it makes the program take the same event again, with the same
// effect on the picture, the tone and the program's state.
//
// Most events have a code of their own: a character is that byte, an extended
// key '^' and its scan code, Enter "^x", the buttons "^L." "^R." "^[" and a
// button without a flag (the middle one) "^ ", a recorded position "^~x\ny\n".
// The rest are written as the closest code that acts the same:
// - a live mouse movement (a direction code, the cursor going to the pointer) as
//   the position it moves the cursor to;
// - a character or scan code that the replay format gives another meaning ('^',
//   Ctrl-Z, CR as a scan code, and the scan codes of 'L' 'R' '[' 'x' '~' '%') as
//   a key that does nothing either: a space, or "^ " for an extended key;
// - auto-draw's moves (the cursor jumps, the event is "nothing happened") as
//   positions, its '+' and '-' as themselves or, where a position has made the
//   replay's tracking loop depend on its movement codes alone, as "^`" (a
//   movement that moves nothing), its colour step as F2, and the key that stops
//   it as 'A', which switches it off in the replay as the key did in the session.
// docs/recording.md lists the differences that remain.
#pragma once

#include <cstdint>
#include <string>

#include "host/run_hook.h"

namespace zephyra {

// One event as the event source left it in the program's record.
struct TakenEvent {
    EventOrigin origin = EventOrigin::live;
    std::uint8_t code = 0;  // event_key
    bool extended = false;
    bool left_button = false;
    bool right_button = false;
    bool both_buttons = false;
    bool mouse_moved = false;        // live: the pointer left the cursor
    bool auto_draw_stopped = false;  // auto-draw: a key stopped it; the event is taken again
    std::int16_t mouse_x = 0;        // where a live movement puts the cursor
    std::int16_t mouse_y = 0;
    std::int16_t cursor_x = 0;  // the cursor after the event source (positions, auto-draw)
    std::int16_t cursor_y = 0;
};

// What the writer remembers between events of one stretch of auto-draw: whether
// a position written for one of its moves may have left the replay's tracking
// loop going only while movement codes come, where the session's goes on anyway.
struct CodeWriter {
    bool tracking_may_differ = false;
};

// The code that makes a replay take `event` again (see above).
std::string replay_code(const TakenEvent& event, CodeWriter& writer);

// "^~x\ny\n": a recorded position.
std::string position_code(std::int16_t x, std::int16_t y);

// The longest code replay_code writes: a position with two six-character numbers.
inline constexpr std::size_t LONGEST_CODE_BYTES = 16;

}  // namespace zephyra

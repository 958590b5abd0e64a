// SPDX-License-Identifier: GPL-2.0-or-later
// The event source: one stream of input events from the replay, the auto-draw
// generator or live keyboard and mouse, in that order of precedence.
#pragma once

#include <cstdint>

namespace zephyra {

// Produces the next event into the event fields.
void next_event();

// The stop prompt "Stop re-play?": ends the replay on a yes; returns whether it did.
bool ask_stop_replay();

// Waits until the mouse or the keyboard gives an event.
void next_live_event();

// Looks at the mouse once; returns 1 if that gave an event (button or movement).
std::uint8_t poll_mouse();

// Scan code for mouse movement bits: 1 left, 2 right, 4 up, 8 down.
std::uint8_t movement_scan_code(int bits);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The tracking loop: where the picture is made. Each pass reads one event
// (through the count prefix), moves the cursor, redraws the current tool's shape
// if the cursor moved, keeps the mouse pointer on the cursor, retunes the tone
// and scrolls the whole picture by the step size. Movements and the settings the
// loop handles itself (F2, F7, F8, Shift-F1, Shift-F2, right button, A) keep it
// going; any other event ends it and is left in the event fields for the caller.
#pragma once

#include <cstdint>

namespace zephyra {

// Runs tracking passes until an event ends them. On return the ending event is in
// event_key / extended_key, tool is TOOL_NONE, the marker is hidden and the tone
// off. A pending function key (extended F1-F10) returns at once, changing nothing.
void track();

// Goes on with a tracking call whose pass has just been finished (its observers
// have seen it): the rest of that pass's end, then the passes that follow, as
// track() would have gone on. The program's record holds everything the call
// needs (command_in_progress, track_start_x/y, keep_tracking): this is how a run
// continues from a checkpoint of the player.
void resume_track();

// Moves the cursor by step_size in the direction of event_key's cursor-pad scan
// code; other codes do nothing. No clamping.
void move_cursor();

// Puts the mouse pointer and then the cursor at the centre (320, 100); nothing
// is hidden, shown or clamped around the move.
void home_cursor();

// Pulls the cursor left or up so that a box of shape_w by shape_h at the cursor
// ends on the right or bottom bound; nothing is clamped on the left or at the top.
void clamp_box_cursor();

// Whether an extended event keeps tracking going by itself: a direction code,
// NO_EVENT, or code 0 (a recorded position).
bool continues_tracking(std::uint8_t code);

// Steps the background colour through 1..15 and selects it (F2, the right
// button, auto-draw's colour step).
void next_background();

// The tone's timer count for the cursor: |320 - x| * (200 - y), low 16 bits.
std::uint16_t tone_divisor(std::int16_t x, std::int16_t y);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing session of --record: the command loop as a person drawing drives
// it. A run without --record ends when the replay and auto-draw are over and the
// tracking that live input then drives has ended; a drawing session goes on with
// live input from there (or from the first pass, without a replay) until the
// person types '%', the replay code for the end. It also ends as any run does:
// the window closed, Ctrl-C, a stop signal, the input script used up, an event
// or pass limit, or the recording full.
//
// The '%' ends the session where a replay's end code would end the run that
// plays the recording: when the command loop is done with it, or, inside joined
// lines (M), which go on after any event but Esc, when the program next asks for
// an event.
#pragma once

namespace zephyra {

// Runs the command loop until the session ends.
void drawing_session();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that ask a process to stop end a run the way closing the window
// does: SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal closed), SIGQUIT and
// SIGPIPE (a pipe the run writes to closed early). The program catches them
// before it does anything else, and the host library is told to install no
// handlers of its own, so that a signal at any moment is recorded here: a run
// stops at its next pass or look for input, the outputs asked for are written
// whole, and the program's status is 128 plus the signal's number (130, 143,
// 129, 131, 141), as shells report a process killed by it. Before the picture
// starts, a signal ends the program there, with nothing written. The handler
// only records the signal; a blocking call it interrupts (opening a pipe that
// nobody writes to) returns with EINTR. A signal that was ignored when the
// program started (a background job, nohup) stays ignored.
#pragma once

namespace zephyra {

inline constexpr int SIGNAL_STATUS_BASE = 128;

// From now on the stop signals are recorded instead of ending the process. A
// signal recorded before stays recorded: the program is on its way out.
void catch_stop_signals();

// Puts back the handlers that were there before catch_stop_signals and forgets
// the signal recorded (for tests, which play several runs in one process).
void release_stop_signals();

// 0, or the exit status for the stop signal received since catch_stop_signals.
int stop_signal_status();

// Ends the run (end_program) if a stop signal was received.
void end_if_stop_signalled();

}  // namespace zephyra

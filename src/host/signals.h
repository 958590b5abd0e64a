// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that ask a process to stop end a run the way closing the window
// does: SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal closed), SIGQUIT and
// SIGPIPE (a pipe the run writes to closed early). The run stops at the next
// pass or the next look for input, the outputs asked for are written whole, and
// the status is 128 plus the signal's number (130, 143, 129, 131, 141), as shells
// report a process killed by it. The handler only records the signal; whoever
// installed a handler before (the host library, to wake its event queue) is
// called after it. A signal that was ignored when the run started (a background
// job, nohup) stays ignored.
#pragma once

namespace zephyra {

inline constexpr int SIGNAL_STATUS_BASE = 128;

// From now on the stop signals are recorded instead of ending the process.
void catch_stop_signals();

// Puts back the handlers that were there before catch_stop_signals.
void release_stop_signals();

// 0, or the exit status for the stop signal received since catch_stop_signals.
int stop_signal_status();

// Ends the run (end_program) if a stop signal was received.
void end_if_stop_signalled();

}  // namespace zephyra

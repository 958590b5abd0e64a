// SPDX-License-Identifier: GPL-2.0-or-later
// Ending the program from inside the platform services, as DOS does when it meets
// Ctrl-C, and as our stand-ins do when scripted input runs out, an event limit is
// reached or the window is closed. The shell catches ProgramEnd where the run
// started, writes what the run owes (frame dump, PNG, trace) and leaves.
// RunRestart unwinds the same way, to start the run again.
#pragma once

namespace zephyra {

inline constexpr int EXIT_INTERRUPTED = 130;  // Ctrl-C, as shells report SIGINT

struct ProgramEnd {
    int exit_status = 0;
};

[[noreturn]] void end_program(int exit_status);

// Asks the shell to compute the run again from its start (a seek back in the
// player): nothing of the run so far is kept but the player's own session.
struct RunRestart {};

}  // namespace zephyra

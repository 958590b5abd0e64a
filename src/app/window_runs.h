// SPDX-License-Identifier: GPL-2.0-or-later
// Zephyra in a window: the run the command line asks for, then each replay
// dropped on the window, one after another in the same window; or, with a
// display but no replay to play (started from the desktop's menu, or with a file
// it cannot load), the start screen, from which the person plays and draws
// replays until they close the window. Every run starts as a fresh process's
// does (run_program resets the program's records).
#pragma once

#include <vector>

#include "platform/input_script.h"
#include "shell/run_options.h"

namespace zephyra {

// Whether the command line leaves the choice of a replay to the person: no
// replay it can load, and nothing asked of the run that only a replay named on
// the command line makes sense for (outputs, an input script, a recording).
bool leaves_the_replay_to_the_person(const RunOptions& options);

// Plays in the window as above; returns the exit status: the last run's, or 0
// when the person quit the start screen.
int play_in_window(const RunOptions& options, const std::vector<ScriptEntry>& script);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The replay reckoned ahead, before the run that shows it: a headless run that
// shows and writes nothing, ended one pass after the replay's, gives both where
// the replay ends (the timeline's length, Alt+End's goal) and the run's chapters
// (shared/chapters.h), so that chapters cost nothing more than that run did.
//
// The chapters come from what the program does, watched through the run hook:
// the command loop announces each tool it starts; after each pass the watch
// notes a change of auto-draw, scroll mode or rubber band; the pass in which
// the replay ran out ends what the replay tells, and one more call of the event
// source says whether the run goes on (auto-draw, live input) or ends there.
// No byte of the replay is read here: a replay written by a recording gets its
// chapters from its events like any other.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input_script.h"
#include "shared/chapters.h"
#include "shell/run_options.h"

namespace zephyra {

struct ReplayReckoning {
    // Passes the replay makes before auto-draw or live input would take over; 0
    // without a replay that can be read, or when the run's limits end it sooner.
    std::uint64_t replay_passes = 0;
    std::vector<Chapter> chapters;  // empty without a replay that can be read
};

// Reckons the replay of `options` with the scripted live input `script`, under
// the run's own limits (--passes, --max-events).
ReplayReckoning reckon_replay(const RunOptions& options, const std::vector<ScriptEntry>& script);

}  // namespace zephyra

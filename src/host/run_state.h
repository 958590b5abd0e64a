// SPDX-License-Identifier: GPL-2.0-or-later
// The run's own state at the seam: which back end serves it, how far it has got
// (tracking passes and calls of the event source), where it is to end, and who
// watches it. The device stand-ins keep their state in the platform's record;
// this one belongs to the run. One reset starts a run afresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "host/host.h"
#include "host/run_hook.h"

namespace zephyra {

inline constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();

struct RunState {
    // The back end of the run (host.h); none until the shell chooses one.
    const Host* host = nullptr;

    // Tracking passes finished, and the pass after which the run ends.
    std::uint64_t passes = 0;
    std::uint64_t pass_limit = NO_LIMIT;

    // Calls of the event source so far, and the call that ends the run.
    std::uint64_t event_requests = 0;
    std::uint64_t event_limit = NO_LIMIT;

    // The pass in which the replay ran out, for a run that watches for it (the
    // reckoning of a replay's length ahead); 0: not (yet).
    std::uint64_t replay_end_pass = 0;

    // Who watches the passes, in the order they were added.
    std::array<RunObserver, MOST_RUN_OBSERVERS> observers{};
    std::size_t observer_count = 0;
};

extern RunState run_state;

// Puts the record back to its initial values.
void reset_run_state();

}  // namespace zephyra

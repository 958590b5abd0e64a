// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/event_requests.h"

#include "host/program_end.h"
#include "host/run_state.h"
#include "host/signals.h"
#include "platform/input_script.h"

namespace zephyra {

void set_event_limit(std::uint64_t limit) { run_state.event_limit = limit; }

void note_event_request() {
    end_if_stop_signalled();
    // The limit is checked before the count rises, so with a limit of 3 calls 1 to 3 go ahead and
    // the fourth ends the run; scripted entries are then matched against the new count, which
    // starts at 1.
    if (run_state.event_requests >= run_state.event_limit) {
        end_program(0);
    }
    ++run_state.event_requests;
    apply_script_entries_due(run_state.event_requests);
}

std::uint64_t event_requests() { return run_state.event_requests; }

}  // namespace zephyra

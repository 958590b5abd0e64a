// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/drawing_session.h"

#include "host/run_hook.h"
#include "platform/event_requests.h"
#include "shared/program_state.h"
#include "shell/command_loop.h"

namespace zephyra {

namespace {

// A '%' in the event fields was typed: the replay turns its own end code into a
// space, and auto-draw never makes one.
bool end_code_taken() { return state.extended_key == 0 && event_code() == KEY_END_REPLAY; }

// The event limit ends the run at the next request for an event.
void end_at_next_request(EventOrigin origin) {
    if (origin == EventOrigin::live && end_code_taken()) {
        set_event_limit(event_requests());
    }
}

}  // namespace

void drawing_session() {
    add_run_observer(RunObserver{.event_taken = end_at_next_request});
    do {
        command_loop();
    } while (!end_code_taken());
}

}  // namespace zephyra

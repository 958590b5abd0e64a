#include "platform/event_requests.h"

#include "platform/input_script.h"
#include "platform/platform_state.h"
#include "platform/program_end.h"
#include "platform/signals.h"

namespace zephyra {

void set_event_limit(std::uint64_t limit) { platform.event_limit = limit; }

void note_event_request() {
    end_if_stop_signalled();
    if (platform.event_requests >= platform.event_limit) {
        end_program(0);
    }
    ++platform.event_requests;
    apply_script_entries_due(platform.event_requests);
}

std::uint64_t event_requests() { return platform.event_requests; }

}  // namespace zephyra

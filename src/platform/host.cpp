// The one place where the back end is chosen: each host procedure switches on the
// kind selected at start-up. The headless back end has nothing to do for most of
// them.
#include "platform/host.h"

#include <limits>

#include "platform/headless_host.h"
#include "platform/input_script.h"
#include "platform/program_end.h"

namespace zephyra {

namespace {

HostKind host = HostKind::headless;
std::uint64_t requests = 0;
std::uint64_t request_limit = std::numeric_limits<std::uint64_t>::max();

}  // namespace

void select_host(HostKind kind) {
    host = kind;
    requests = 0;
    request_limit = std::numeric_limits<std::uint64_t>::max();
}

HostKind selected_host() { return host; }

bool host_has_display() {
    switch (host) {
        case HostKind::headless:
            return headless_has_display();
        case HostKind::window:
            return false;
    }
    return false;
}

void host_enter_graphics() {}
void host_leave_graphics() {}
void host_poll_input() {}

void host_wait_for_input() {
    switch (host) {
        case HostKind::headless:
        case HostKind::window:
            headless_wait_for_input();
            return;
    }
}

void host_pass_done() {}
void host_speaker(bool /*sounding*/, std::uint16_t /*divisor*/) {}
void host_beep() {}

void set_event_limit(std::uint64_t limit) { request_limit = limit; }

void note_event_request() {
    if (requests >= request_limit) {
        end_program(0);
    }
    ++requests;
    apply_script_entries_due(requests);
}

}  // namespace zephyra

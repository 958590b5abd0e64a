// The one place where the back end is chosen: each host procedure switches on the
// kind selected at start-up. The headless back end has nothing to do for most of
// them; the window back end's procedures are in window_host.cpp.
#include "platform/host.h"

#include <limits>

#include "platform/headless_host.h"
#include "platform/input_script.h"
#include "platform/program_end.h"
#include "platform/window_host.h"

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
        case HostKind::headless: return headless_has_display();
        case HostKind::window: return window_has_display();
    }
    return false;
}

void host_enter_graphics() {
    switch (host) {
        case HostKind::headless: return;
        case HostKind::window: window_enter_graphics(); return;
    }
}

void host_leave_graphics() {
    switch (host) {
        case HostKind::headless: return;
        case HostKind::window: window_leave_graphics(); return;
    }
}

void host_poll_input() {
    switch (host) {
        case HostKind::headless: return;
        case HostKind::window: window_poll_input(); return;
    }
}

void host_wait_for_input() {
    switch (host) {
        case HostKind::headless: headless_wait_for_input(); return;
        case HostKind::window: window_wait_for_input(); return;
    }
}

void host_pass_done() {
    switch (host) {
        case HostKind::headless: return;
        case HostKind::window: window_pass_done(); return;
    }
}

void host_speaker(bool sounding, std::uint16_t divisor) {
    switch (host) {
        case HostKind::headless: return;
        case HostKind::window: window_speaker(sounding, divisor); return;
    }
}

void host_beep() {
    switch (host) {
        case HostKind::headless: return;
        case HostKind::window: window_beep(); return;
    }
}

void set_event_limit(std::uint64_t limit) { request_limit = limit; }

void note_event_request() {
    if (requests >= request_limit) {
        end_program(0);
    }
    ++requests;
    apply_script_entries_due(requests);
}

}  // namespace zephyra

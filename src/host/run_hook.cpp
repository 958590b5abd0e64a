// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/run_hook.h"

#include <span>

#include "host/program_end.h"
#include "host/run_state.h"
#include "host/signals.h"

namespace zephyra {

namespace {

std::span<const RunObserver> observers() {
    return std::span<const RunObserver>(run_state.observers.data(), run_state.observer_count);
}

}  // namespace

bool add_run_observer(const RunObserver& observer) {
    if (run_state.observer_count == run_state.observers.size()) {
        return false;
    }
    run_state.observers[run_state.observer_count++] = observer;
    return true;
}

void finish_pass() {
    const std::uint64_t pass = ++run_state.passes;
    for (const RunObserver& observer : observers()) {
        if (observer.pass_done != nullptr) {
            observer.pass_done(pass);
        }
    }
    after_pass();
}

void after_pass() {
    end_if_stop_signalled();
    if (run_state.passes == run_state.pass_limit) {
        end_program(0);
    }
    host().show_and_pace();
}

std::uint64_t passes_finished() { return run_state.passes; }

void set_pass_limit(std::uint64_t limit) { run_state.pass_limit = limit; }

void announce_tone(bool sounding, std::uint16_t divisor) {
    for (const RunObserver& observer : observers()) {
        if (observer.tone_changed != nullptr) {
            observer.tone_changed(sounding, divisor);
        }
    }
}

void announce_event(EventOrigin origin) {
    for (const RunObserver& observer : observers()) {
        if (observer.event_taken != nullptr) {
            observer.event_taken(origin);
        }
    }
}

void announce_tool(std::uint8_t command) {
    for (const RunObserver& observer : observers()) {
        if (observer.tool_started != nullptr) {
            observer.tool_started(command);
        }
    }
}

}  // namespace zephyra

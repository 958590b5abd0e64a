/*
 * Keeps the run's observers in a fixed array in the platform record and tells them of finished
 * passes, tone changes and events taken. finish_pass also counts the pass, ends the program on a
 * stop signal or at the pass limit, and then has the host present and pace.
 */
#include "platform/run_hook.h"

#include <span>

#include "platform/platform_state.h"
#include "platform/program_end.h"
#include "platform/signals.h"

namespace zephyra {

namespace {

std::span<const RunObserver> observers() {
    return std::span<const RunObserver>(platform.observers.data(), platform.observer_count);
}

}  // namespace

bool add_run_observer(const RunObserver& observer) {
    // A full array refuses the new observer and keeps the earlier ones.
    if (platform.observer_count == platform.observers.size()) {
        return false;
    }
    platform.observers[platform.observer_count++] = observer;
    return true;
}

void clear_run_observers() {
    platform.observers = {};
    platform.observer_count = 0;
}

void finish_pass() {
    const std::uint64_t pass = ++platform.passes;
    for (const RunObserver& observer : observers()) {
        // Each callback may be null; only the ones that are set are called.
        if (observer.pass_done != nullptr) {
            observer.pass_done(pass);
        }
    }
    end_if_stop_signalled();
    // Observers hear of the last pass before the program ends. Passes count from 1, so a limit of
    // 0 is never met.
    if (pass == platform.pass_limit) {
        end_program(0);
    }
    host().present_and_pace();
}

std::uint64_t passes_finished() { return platform.passes; }

void set_pass_limit(std::uint64_t limit) { platform.pass_limit = limit; }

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

}  // namespace zephyra

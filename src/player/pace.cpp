// SPDX-License-Identifier: GPL-2.0-or-later
#include "player/pace.h"

#include <array>

#include "host/host_settings.h"

namespace zephyra {

namespace {

// The same sixteen steps as window_pace.cpp and the hotkey table's text; all three must match.
constexpr std::array<std::uint32_t, 16> PACE_STEPS = {
    1, 2, 3, 5, 8, 12, 20, 30, 50, 80, 120, 200, 300, 500, 1000, 2000,
};

bool runs_flat_out(const PaceState& pace) {
    return pace.fast_forward || pace.passes_per_second == PACE_MAX;
}

// 1/N seconds as a double, cast to the clock's ticks: 8 passes a second give 125 ms.
PaceClock::duration period(std::uint32_t passes_per_second) {
    return std::chrono::duration_cast<PaceClock::duration>(
        std::chrono::duration<double>(1.0 / passes_per_second));
}

// Paused or flat out, the due time is left alone, because next_pass_time does not read it then.
void pass_done(PaceState& pace, PaceTime now) {
    if (pace.paused || runs_flat_out(pace)) {
        return;
    }
    const PaceClock::duration one = period(pace.passes_per_second);
    pace.next_pass_due += one;
    // The no-rush clamp: at 10 passes a second, due at 0 ms and finishing at 500 ms, the new due
    // of 100 ms is under 400 ms, so it becomes 500 ms. Finishing at 150 ms keeps 100 ms, so one
    // late pass still runs at once.
    if (pace.next_pass_due < now - one) {
        pace.next_pass_due = now;
    }
}

}  // namespace

std::uint32_t slower_pace(std::uint32_t passes_per_second) {
    if (passes_per_second == PACE_MAX) {
        return PACE_STEPS.back();
    }
    for (auto step = PACE_STEPS.rbegin(); step != PACE_STEPS.rend(); ++step) {
        if (*step < passes_per_second) {
            return *step;
        }
    }
    return PACE_STEPS.front();
}

std::uint32_t faster_pace(std::uint32_t passes_per_second) {
    if (passes_per_second == PACE_MAX) {
        return PACE_MAX;
    }
    for (const std::uint32_t step : PACE_STEPS) {
        if (step > passes_per_second) {
            return step;
        }
    }
    return PACE_MAX;
}

PaceState pace_start(std::uint32_t passes_per_second, PaceTime now) {
    return PaceState{passes_per_second, false, false, now};
}

// Every input that reaches the end restarts the pace: the next pass is due at the input's time,
// even for a speed step that left the speed as it was.
void pace_feed(PaceState& pace, PaceInput input, PaceTime now) {
    switch (input) {
        case PaceInput::pass_done: pass_done(pace, now); return;
        case PaceInput::pause_toggle: pace.paused = !pace.paused; break;
        case PaceInput::hold:
        case PaceInput::play:
            // A hold while paused, or a play while playing, changes nothing and keeps the
            // schedule.
            if (pace.paused == (input == PaceInput::hold)) {
                return;
            }
            pace.paused = input == PaceInput::hold;
            break;
        case PaceInput::slower: pace.passes_per_second = slower_pace(pace.passes_per_second); break;
        case PaceInput::faster: pace.passes_per_second = faster_pace(pace.passes_per_second); break;
        case PaceInput::fast_forward_on: pace.fast_forward = true; break;
        case PaceInput::fast_forward_off:
        case PaceInput::focus_lost:
            // Without fast forward on, its release or a lost focus keeps the schedule.
            if (!pace.fast_forward) {
                return;
            }
            pace.fast_forward = false;
            break;
        case PaceInput::idle_pass:
            if (pace.paused) {
                return;
            }
            break;
    }
    pace.next_pass_due = now;
}

void pace_set_speed(PaceState& pace, std::uint32_t passes_per_second, PaceTime now) {
    pace.passes_per_second = passes_per_second;
    pace.next_pass_due = now;
}

// PaceTime::min stands for "at once"; callers compare against it rather than subtract from it.
std::optional<PaceTime> next_pass_time(const PaceState& pace) {
    if (pace.paused) {
        return std::nullopt;
    }
    if (runs_flat_out(pace)) {
        return PaceTime::min();
    }
    return pace.next_pass_due;
}

}  // namespace zephyra

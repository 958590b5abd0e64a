// SPDX-License-Identifier: GPL-2.0-or-later
// The player's pace as a pure state machine: what the hotkeys and the face's
// events do to the pace, and when the next tracking pass may run. It knows no
// window and no clock of its own: the back end feeds it inputs with the time
// they happened and asks it when to go on, so every rule is a table test.
//
// The rules:
// - steady: at N passes a second, passes are due 1/N s apart, counted from the
//   pass that started the run or the last change;
// - no rush: a pass that came late (the window was dragged, a screenshot was
//   written) does not make the following ones hurry to catch up: a due time never
//   lags more than one period behind the pass that just finished;
// - full speed and fast-forward: the next pass is due at once;
// - paused: no pass is due until play resumes (Pause, or the player playing on
//   after a seek); the tone is silent;
// - restart: resuming, a change of speed and the end of fast-forward make the
//   next pass due at once, so the new pace counts from that moment;
// - focus: a window that loses the focus never hears fast-forward's key go up,
//   so losing the focus ends fast-forward;
// - squeeze: after a pass of a still stretch past the idle limit the next pass
//   is due at once, and the pace counts on from it (player/idle_squeeze.h).
// The speed steps follow a rough 1-2-3-5 series, so that each is a visible change.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace zephyra {

using PaceClock = std::chrono::steady_clock;
using PaceTime = PaceClock::time_point;

// The speed one step slower or faster than passes_per_second (PACE_MAX: as fast
// as possible); a speed between steps moves to the neighbouring step.
std::uint32_t slower_pace(std::uint32_t passes_per_second);
std::uint32_t faster_pace(std::uint32_t passes_per_second);

enum class PaceInput : std::uint8_t {
    pass_done,         // a tracking pass finished
    pause_toggle,      // Pause: pause or resume
    hold,              // the player holds (a seek reached its pass, paused)
    play,              // the player plays on (a seek reached its pass, playing)
    slower,            // Ctrl+F11
    faster,            // Ctrl+F12
    fast_forward_on,   // Alt+F12 went down
    fast_forward_off,  // F12 went up
    focus_lost,        // the window lost the keyboard focus
    idle_pass,         // a pass of a still stretch past the idle limit finished
};

struct PaceState {
    std::uint32_t passes_per_second = 0;  // or PACE_MAX
    bool paused = false;
    bool fast_forward = false;
    PaceTime next_pass_due{};
};

// The machine at the start of a run: playing at passes_per_second, the first
// pass due at once.
PaceState pace_start(std::uint32_t passes_per_second, PaceTime now);

// What an input does, at the time it happened.
void pace_feed(PaceState& pace, PaceInput input, PaceTime now);

// A new speed (PACE_MAX: flat out); the pace counts afresh from now.
void pace_set_speed(PaceState& pace, std::uint32_t passes_per_second, PaceTime now);

// When the next pass may run: nothing while paused, otherwise a time (at or
// before `now` means at once).
std::optional<PaceTime> next_pass_time(const PaceState& pace);

}  // namespace zephyra

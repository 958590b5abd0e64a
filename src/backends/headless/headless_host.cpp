// SPDX-License-Identifier: GPL-2.0-or-later
// The headless back end: no window, no sound device. The display always exists
// (the picture lives only in the adapter's memory), nothing is presented and no
// pace is kept, and live input comes only from the input script: when the
// program waits and nothing is there, the next group of scripted entries arrives,
// and when none is left the run ends.
#include "backends/headless/headless_host.h"

#include "host/program_end.h"

namespace zephyra {

namespace {

bool has_display() { return true; }
void nothing() {}
void no_sound(bool /*sounding*/, std::uint16_t /*divisor*/) {}
void no_note(std::string_view /*note*/) {}
void no_hold(int /*exit_status*/) {}

// Scripted input has run out (the platform gives the next group before asking).
void wait_for_input() { end_program(0); }

constexpr Host HEADLESS{
    .name = "headless",
    .has_display = has_display,
    .enter_graphics = nothing,
    .leave_graphics = nothing,
    .poll_input = nothing,
    .wait_for_input = wait_for_input,
    .show_and_pace = nothing,
    .speaker = no_sound,
    .beep = nothing,
    .end_of_run = no_hold,
    .show_note = no_note,
};

}  // namespace

const Host& headless_host() { return HEADLESS; }

}  // namespace zephyra

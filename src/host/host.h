// SPDX-License-Identifier: GPL-2.0-or-later
// The seam between the modelled PC and the machine Zephyra runs on. A back end is
// one record of host procedures: the headless one (no window, no sound, live
// input only from a script), the window one (SDL: a desktop window with sound)
// and the browser one (a canvas and Web Audio). The executable picks one at
// start-up with use_host, as SDL picks its video driver from a short table; a
// build that has only one back end (the browser's) links just that one. The
// device stand-ins (video, keyboard buffer, mouse driver, speaker, console text)
// reach the machine only through these procedures.
//
// A record of procedures rather than an abstract class: there is exactly one back
// end per run, it holds no per-object state of its own that callers could see,
// and a constant record can be chosen, swapped for a test and compared without
// allocating anything.
#pragma once

#include <cstdint>
#include <string_view>

namespace zephyra {

struct Host {
    std::string_view name;

    // The back end moves about in the run (the player's seeks): the run keeps
    // checkpoints for it.
    bool seeks = false;

    // The machine can show the 640 x 200 picture (start-up's adapter test). A back
    // end that cannot says why once on standard error.
    bool (*has_display)();

    // The display enters the graphics mode (a window opens) or leaves it. Entering
    // may fail (the window cannot be opened): the back end says why and ends the
    // run with end_program, which returns to the shell.
    void (*enter_graphics)();
    void (*leave_graphics)();

    // A look for input (live_input.h): hands the host input that waits over with
    // take_live_input, without waiting.
    void (*poll_input)();

    // The program waits for live input, and neither taped nor scripted input is
    // there: waits for some (handing it over with take_live_input), or ends the
    // run (no live input to come, window closed).
    void (*wait_for_input)();

    // A tracking pass is complete and its observers have seen it: shows the
    // picture and keeps the pace.
    void (*show_and_pace)();

    // The speaker: a square wave at the timer clock divided by divisor, or silence.
    void (*speaker)(bool sounding, std::uint16_t divisor);

    // A short beep (the console bell).
    void (*beep)();

    // The run is over (its outputs written) with this exit status: the window
    // keeps the last picture until the person is done with it; may start the run
    // again (a seek, RunRestart).
    void (*end_of_run)(int exit_status);

    // A short note about the session for the person watching, shown outside the
    // picture (the window puts it in its title); empty clears it. The headless
    // back end shows nothing.
    void (*show_note)(std::string_view note);
};

// Makes `chosen` the back end of the run from now on.
void use_host(const Host& chosen);

// The back end in use (none until the shell chooses one).
const Host& host();

}  // namespace zephyra

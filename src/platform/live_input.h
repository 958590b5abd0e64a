// SPDX-License-Identifier: GPL-2.0-or-later
// Where input reaches the program: its looks for input. The device stand-ins look
// before they answer (a key waiting? where is the pointer?) and wait when the
// program waits for live input; every look and every wait is counted, and the
// count is the point at which input arrives.
//
// A back end hands live input over with take_live_input. During a look it reaches
// the devices at once; at other times (while the back end keeps the pace) it is
// held until the next look, so that it never lands between two of the program's
// own steps, where a run computed again could not place it. Each piece is taped
// with its look; a run computed again is given the taped input at the same
// looks, before the back end is asked.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"

namespace zephyra {

// One piece of live input.
struct LiveInput {
    enum class Kind : std::uint8_t {
        key,           // `key` pressed
        motion,        // the pointer moved by (dx, dy) screen pixels
        button_down,   // `button` (1 left, 2 right, 4 middle) went down: one press
        button_up,     // ... went up (the driver counts presses; this tells it nothing)
        buttons_free,  // every button let go (the window let go of the mouse); likewise
    };
    Kind kind = Kind::key;
    KeyPress key{};
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint16_t button = 0;
};

struct TapedInput {
    std::uint64_t look = 0;  // the look for input (from 1) at which the program sees it
    LiveInput input;
};

// The live input of the player's session, in the order of its looks. It outlives
// the runs it spans; the run (shell/run.h) starts a new session.
struct LiveTape {
    std::vector<TapedInput> inputs;
    // The earliest look from which input was replaced since the player last
    // asked (what a run computed from before it holds stays true, what it held
    // from there on no longer does); none: nothing replaced.
    std::uint64_t replaced_from_look = NOTHING_REPLACED;
    static constexpr std::uint64_t NOTHING_REPLACED = ~std::uint64_t{0};
};

extern LiveTape live_tape;

// A look: the input due now arrives, then the back end brings in what waits on the
// host. Called before every answer about the keyboard or the mouse.
void look_for_input();

// The program waits for live input and none is there: the input due arrives, else
// the next group of scripted input, else the back end waits for some (or ends the
// run). Counts as a look.
void wait_for_input();

// Live input from the back end, taped with the look at which it arrives.
void take_live_input(const LiveInput& input);

// Looks for input since the platform was reset.
std::uint64_t looks_for_input();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/live_input.h"

#include <algorithm>

#include "host/host.h"
#include "host/seek.h"
#include "platform/input_script.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/platform_state.h"

namespace zephyra {

LiveTape live_tape;

namespace {

void apply(const LiveInput& input) {
    switch (input.kind) {
        case LiveInput::Kind::key: push_key(input.key); return;
        case LiveInput::Kind::motion:
            move_pointer_to(platform.mouse_pointer.x + input.dx,
                            platform.mouse_pointer.y + input.dy);
            return;
        case LiveInput::Kind::button_down: press_mouse_button(input.button); return;
        // A press is one answer to the program, however long it is held
        // (mouse_driver.h): letting go tells it nothing more.
        case LiveInput::Kind::button_up:
        case LiveInput::Kind::buttons_free: return;
    }
}

// Gives the run the taped input due at this look; returns whether there was any.
bool give_taped_input() {
    bool given = false;
    while (platform.next_taped < live_tape.inputs.size() &&
           live_tape.inputs[platform.next_taped].look <= platform.looks) {
        apply(live_tape.inputs[platform.next_taped++].input);
        given = true;
    }
    return given;
}

// Marks the back end's part of a look, in which live input reaches the devices
// at once.
struct InLook {
    bool outer = platform.in_look;
    InLook() { platform.in_look = true; }
    ~InLook() { platform.in_look = outer; }
    InLook(const InLook&) = delete;
    InLook& operator=(const InLook&) = delete;
};

}  // namespace

void look_for_input() {
    ++platform.looks;
    give_taped_input();
    const InLook look;
    host().poll_input();
}

void wait_for_input() {
    ++platform.looks;
    if (give_taped_input() || apply_next_script_group()) {
        return;
    }
    if (seek_under_way()) {
        // The run waits at a point where it once waited for a person; what they
        // gave is further on the tape. With nothing further on, the seek cannot
        // go on: the run has caught up with everything it was ever given.
        if (platform.next_taped < live_tape.inputs.size()) {
            return;
        }
        seek_stalled();
    }
    const InLook look;
    host().wait_for_input();
}

void take_live_input(const LiveInput& input) {
    // The first input given in a run takes it a new way: what the tape still held
    // for later belongs to the run as it went before a seek back.
    const std::uint64_t look = platform.in_look ? platform.looks : platform.looks + 1;
    if (!platform.taped_here) {
        live_tape.inputs.resize(platform.next_taped);
        live_tape.replaced_from_look = std::min(live_tape.replaced_from_look, look);
        platform.taped_here = true;
    }
    live_tape.inputs.push_back(TapedInput{look, input});
    if (platform.in_look) {
        give_taped_input();
    }
}

std::uint64_t looks_for_input() { return platform.looks; }

}  // namespace zephyra

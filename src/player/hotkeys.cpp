// SPDX-License-Identifier: GPL-2.0-or-later
#include "player/hotkeys.h"

#include <array>

namespace zephyra {

namespace {

// The element type and the count of thirteen rows are deduced from the initializers, and rows stay
// in the order listed. The slower row's text repeats the sixteen steps of PACE_STEPS, so a change
// to the scale has to be made in both places.
constexpr std::array HOTKEYS = {
    HotkeyRow{"Ctrl+F11",
              "slower, one step of the scale 1, 2, 3, 5, 8, 12, 20, 30, 50, 80, 120, 200, 300, "
              "500, 1000, 2000 passes a second, full speed"},
    HotkeyRow{"Ctrl+F12", "faster, one step of the same scale"},
    HotkeyRow{"Alt+F12", "fast forward: full speed while held"},
    HotkeyRow{"Pause or Alt+Pause", "pause and resume (the tone is silent while paused)"},
    HotkeyRow{"Alt+Enter", "fullscreen on and off"},
    HotkeyRow{"Ctrl+F5", "screenshot: zephyra-0001.png, ... in the current directory"},
    HotkeyRow{"Ctrl+F10", "release the mouse"},
    HotkeyRow{"Alt+Left", "seek back ten seconds of playing at the current speed"},
    HotkeyRow{"Alt+Right", "seek on ten seconds of playing at the current speed"},
    HotkeyRow{"Alt+Home", "back to the first pass (at the end: play again)"},
    HotkeyRow{"Alt+End", "on to the end of the replay"},
    HotkeyRow{"Alt+,", "one pass back, while paused"},
    HotkeyRow{"Alt+.", "one pass on, while paused"},
};

}  // namespace

// The span views a namespace-scope constexpr array that lives for the whole program, so it never
// dangles.
std::span<const HotkeyRow> hotkey_table() { return HOTKEYS; }

}  // namespace zephyra

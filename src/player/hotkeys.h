// SPDX-License-Identifier: GPL-2.0-or-later
// The window's hotkeys as the user reads of them: one table, which --help
// prints, the manual page lists and the README shows. The window back end acts
// on the keys (hotkey_for in platform/window_keys.h); a test of the window's
// reads every row's keys back through it, and finds a row for every hotkey the
// window takes, so the table and the window cannot drift apart.
#pragma once

#include <span>
#include <string_view>

namespace zephyra {

struct HotkeyRow {
    // The key combinations, as "Ctrl+F11": modifiers (Ctrl, Alt, Shift) and the
    // key's name joined by '+'; several combinations for one effect are joined
    // by " or ".
    std::string_view keys;
    std::string_view effect;  // one line
};

// Every hotkey of the window, in the order --help lists them.
std::span<const HotkeyRow> hotkey_table();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The player's hotkeys as the user reads of them: one table, which --help
// prints, the manual page lists and the README shows, each row with the player
// action its keys ask for, in the window and in the web page (where the browser
// keeps some of the window's keys for itself). Each face maps its keys onto the actions
// (backends/window/window_keys.h, backends/browser/browser_keys.h); tests read
// every row's keys back through the face and find a row for every hotkey the face
// takes, so the table and the faces cannot drift apart.
#pragma once

#include <span>
#include <string_view>

#include "player/actions.h"

namespace zephyra {

struct HotkeyRow {
    // The key combinations, as "Ctrl+F11": modifiers (Ctrl, Alt, Shift) and the
    // key's name joined by '+'; several combinations for one effect are joined
    // by " or ".
    std::string_view keys;
    // The same in the web page: keys that the browser leaves to pages and the PC's
    // keyboard service ignores; empty when the page has no key for it.
    std::string_view page_keys;
    std::string_view effect;  // one line
    PlayerAction action = PlayerAction::none;
};

// Every hotkey, in the order --help lists them.
std::span<const HotkeyRow> hotkey_table();

// Whether a held key asks for the action again with each of the keyboard's
// repeats, as a media player's keys do: the speed steps, seeks and steps, not
// the switches (pause, fullscreen, the mouse), the screenshot or the jumps.
bool hotkey_repeats(PlayerAction action);

}  // namespace zephyra

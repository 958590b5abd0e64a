// SPDX-License-Identifier: GPL-2.0-or-later
// The player's hotkeys as the user reads of them: one table, which --help
// prints, the manual page lists and the guide shows, each row with the player
// action its keys ask for, in the window and in the web page (where the browser
// keeps some of the window's keys for itself). The table is also what the faces
// act on: face_keys.h reads each face's column as the keys that ask for the
// row's action, and the texts (face_texts.h) name the keys from it; tests read
// every row's keys back through each face's own key names and find a row for
// every hotkey the face takes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "player/actions.h"

namespace zephyra {

// What joins several key combinations for one effect, and the keys of one.
inline constexpr std::string_view HOTKEY_ALTERNATIVES = " or ";
inline constexpr char HOTKEY_PLUS = '+';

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

// Which face a person uses: each has its column of the table.
enum class FaceKind : std::uint8_t { window, page };

// The row's key combinations in the face's column (empty: the face has none).
std::string_view hotkey_keys(const HotkeyRow& row, FaceKind face);

// The first key combination that asks for `action` in the face ("Pause" of
// "Pause or Alt+Pause"), or empty when none does.
std::string_view first_hotkey_for(PlayerAction action, FaceKind face);

// Whether a held key asks for the action again with each of the keyboard's
// repeats, as a media player's keys do: the speed steps, seeks and steps, not
// the switches (pause, fullscreen, the mouse), the screenshot or the jumps.
bool hotkey_repeats(PlayerAction action);

}  // namespace zephyra

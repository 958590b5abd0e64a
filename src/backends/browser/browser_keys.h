// SPDX-License-Identifier: GPL-2.0-or-later
// Key presses in the page as the PC BIOS keyboard service gives them, and the
// player's own hotkeys, which the program never sees. The page hands over each
// keyboard event as its `code` (the key's place on the keyboard, named after the
// US layout: "KeyA", "Digit1", "Numpad7") and its `key` (what the layout makes of
// it: "a", "A", "q", "Enter") with the modifiers. Letters follow the layout, as
// in the window; the other keys of the main block type what they type on the PC's
// US keyboard, and so do letters in layouts that have no Latin ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "player/actions.h"

namespace zephyra {

struct BrowserKey {
    std::string_view code;  // KeyboardEvent.code
    std::string_view key;   // KeyboardEvent.key
    KeyModifiers held{};    // Shift, Ctrl, Alt, and whether Caps Lock and Num Lock are on
    bool meta = false;      // the Windows or Command key: the system's and the browser's
};

// The key as the PC's keyboard has it, with the modifiers held.
PcKeyStroke browser_key_stroke(const BrowserKey& key);

// The player's action for a key press (the page's column of the hotkey table:
// keys the browser leaves to pages), or none; none with the Windows or Command
// key, which are the system's and the browser's.
PlayerAction browser_hotkey_for(const BrowserKey& key);

// The (character, scan code) pair the BIOS gives for a key press, or nothing for
// keys it ignores, and for every key pressed with the Windows or Command key.
std::optional<KeyPress> browser_bios_key_for(const BrowserKey& key);

}  // namespace zephyra

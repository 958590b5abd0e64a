// SPDX-License-Identifier: GPL-2.0-or-later
// The window's key presses as the PC's keyboard has them: for the BIOS keyboard
// service, and for the player's hotkeys (the window's column of the hotkey
// table, face/face_keys.h), which the program never sees. Keys arrive as SDL's
// key code (the desktop layout's symbol for the key) and modifier bits. Letters
// follow the desktop's layout; Shift on digits and punctuation follows the PC's
// US keyboard, as the BIOS knew no other.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "player/actions.h"

namespace zephyra {

struct WindowKey {
    std::int32_t key_code = 0;    // SDL's symbol for the key
    std::uint16_t modifiers = 0;  // SDL's modifier bits (Shift, Ctrl, Alt, Caps, Num Lock)
};

// The key as the PC's keyboard has it, with the modifiers held.
PcKeyStroke window_key_stroke(const WindowKey& key);

// The player's action for a key press (the window's hotkeys), or none.
PlayerAction window_hotkey_for(const WindowKey& key);

// The (character, scan code) pair the BIOS gives for a key press, or nothing for
// keys it ignores (modifiers alone, F11, F12, keys the PC did not have).
std::optional<KeyPress> window_bios_key_for(const WindowKey& key);

}  // namespace zephyra

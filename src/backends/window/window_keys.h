// SPDX-License-Identifier: GPL-2.0-or-later
// Host key presses as the PC BIOS keyboard service gives them, and the player's
// hotkeys, which the program never sees. Keys arrive as the host's key code
// (the desktop layout's symbol for the key) and modifier bits. Letters follow the
// desktop's layout; Shift on digits and punctuation follows the PC's US keyboard,
// as the BIOS knew no other.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "player/actions.h"

namespace zephyra {

struct HostKey {
    std::int32_t key_code = 0;    // the host's symbol for the key
    std::uint16_t modifiers = 0;  // the host's modifier bits (Shift, Ctrl, Alt, Caps, Num Lock)
};

// The player's action for a key press (the hotkeys of player/hotkeys.h), or none.
PlayerAction hotkey_for(const HostKey& key);

// The (character, scan code) pair the BIOS gives for a key press, or nothing for
// keys it ignores (modifiers alone, F11, F12, keys the PC did not have).
std::optional<KeyPress> bios_key_for(const HostKey& key);

}  // namespace zephyra

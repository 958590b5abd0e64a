// SPDX-License-Identifier: GPL-2.0-or-later
// Host key presses as the PC BIOS keyboard service gives them, and the window's
// own hotkeys, which the program never sees. Keys arrive as the host's key code
// (the desktop layout's symbol for the key) and modifier bits. Letters follow the
// desktop's layout; Shift on digits and punctuation follows the PC's US keyboard,
// as the BIOS knew no other.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace zephyra {

struct HostKey {
    std::int32_t key_code = 0;    // the host's symbol for the key
    std::uint16_t modifiers = 0;  // the host's modifier bits (Shift, Ctrl, Alt, Caps, Num Lock)
};

enum class Hotkey : std::uint8_t {
    none,
    slower,         // Ctrl+F11
    faster,         // Ctrl+F12
    fast_forward,   // Alt+F12, while held
    pause,          // Pause or Alt+Pause
    fullscreen,     // Alt+Enter
    screenshot,     // Ctrl+F5
    release_mouse,  // Ctrl+F10
    seek_back,      // Alt+Left: ten seconds back
    seek_forward,   // Alt+Right: ten seconds on
    to_start,       // Alt+Home: to the first pass
    to_replay_end,  // Alt+End: to the end of the replay
    step_back,      // Alt+, (while paused): one pass back
    step_forward,   // Alt+. (while paused): one pass on
};

// The window's own meaning of a key press, if it has one.
Hotkey hotkey_for(const HostKey& key);

// The (character, scan code) pair the BIOS gives for a key press, or nothing for
// keys it ignores (modifiers alone, F11, F12, keys the PC did not have).
std::optional<KeyPress> bios_key_for(const HostKey& key);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The PC BIOS's keyboard translation, apart from any host: a back end names the
// key that went down by its place on the PC's keyboard, with the modifiers held,
// and gets the (character, scan code) pair the BIOS keyboard service returned for
// it. The window names keys from the desktop's key symbols, the browser from the
// page's keyboard events; both meet here, so the BIOS's rules live in one place.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace zephyra {

// A key of the PC keyboard, or of today's keyboards where the PC had none.
enum class PcKey : std::uint8_t {
    none,       // a key the BIOS never saw
    character,  // a key of the main block; `value` is what it types unshifted (0x20-0x7E,
                // letters in lower case)
    function,   // F1-F12; `value` is the number (the PC had F1-F10)
    enter,
    escape,
    backspace,
    tab,
    pause,        // Pause / Break
    scroll_lock,  // Scroll Lock, whose Ctrl plane was Break on the PC's own keyboard
    home,         // the grey cursor block
    up,
    page_up,
    left,
    right,
    end,
    down,
    page_down,
    insert,
    del,
    keypad_digit,  // the keypad's digit keys; `value` is the digit 0-9
    keypad_point,
    keypad_divide,
    keypad_multiply,
    keypad_minus,
    keypad_plus,
    keypad_enter,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;  // on
    bool num_lock = false;   // on
};

struct PcKeyStroke {
    PcKey key = PcKey::none;
    std::uint8_t value = 0;  // the character, function key number or digit (see PcKey)
    KeyModifiers held{};
};

// The (character, scan code) pair the BIOS gives for a key press, or nothing for
// keys it ignores (modifiers alone, F11, F12, keys the PC did not have, and the
// combinations it dropped).
std::optional<KeyPress> bios_key_press(const PcKeyStroke& stroke);

}  // namespace zephyra

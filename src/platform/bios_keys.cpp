// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS's translation, table by table: the main block's characters with their
// US scan codes, Shift's second characters, the grey cursor block and the keypad
// (whose digits Num Lock and Shift switch on and off, each undoing the other), the
// function keys in their four planes, and the Ctrl and Alt combinations the BIOS
// returned. Keys the 83-key PC keyboard lacked (F11, F12, Windows keys) and the
// combinations the BIOS dropped give nothing.
#include "platform/bios_keys.h"

#include <array>
#include <string_view>

#include "shared/key_codes.h"

namespace zephyra {

namespace {

constexpr std::uint8_t CHAR_DELETE = 127;

constexpr std::uint8_t SCAN_ESC = 0x01;
constexpr std::uint8_t SCAN_BACKSPACE = 0x0E;
constexpr std::uint8_t SCAN_TAB = 0x0F;
constexpr std::uint8_t SCAN_ENTER = 0x1C;
constexpr std::uint8_t SCAN_CTRL_F1 = 0x5E;
constexpr std::uint8_t SCAN_ALT_F1 = 0x68;
constexpr std::uint8_t SCAN_ALT_1 = 0x78;
constexpr std::uint8_t PC_FUNCTION_KEYS = 10;

// Scan code of the US key that types each character 0x20-0x7E, shifted or not.
constexpr std::array<std::uint8_t, 95> SCAN_OF_CHAR = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D,  //  !"#$%&'()*+
    0x33, 0x0C, 0x34, 0x35, 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // ,-./01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03, 0x1E, 0x30, 0x2E,  // 89:;<=>?@ABC
    0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // DEFGHIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A,  // PQRSTUVWXYZ[
    0x2B, 0x1B, 0x07, 0x0C, 0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // \]^_`abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F,  // hijklmnopqrs
    0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // tuvwxyz{|}~
};

// The US keyboard's Shift characters of the keys that are not letters.
constexpr std::string_view UNSHIFTED = "1234567890-=[]\\;',./`";
constexpr std::string_view SHIFTED = "!@#$%^&*()_+{}|:\"<>?~";

struct CursorKey {
    PcKey key;
    std::uint8_t scan;
    std::uint8_t ctrl_scan;  // with Ctrl held; 0: the BIOS dropped it
};

// The grey cursor block.
constexpr std::array<CursorKey, 10> CURSOR_KEYS = {{
    {PcKey::home, SCAN_HOME, SCAN_CTRL_HOME},
    {PcKey::up, SCAN_UP, 0},
    {PcKey::page_up, SCAN_PGUP, SCAN_CTRL_PGUP},
    {PcKey::left, SCAN_LEFT, SCAN_CTRL_LEFT},
    {PcKey::right, SCAN_RIGHT, SCAN_CTRL_RIGHT},
    {PcKey::end, SCAN_END, SCAN_CTRL_END},
    {PcKey::down, SCAN_DOWN, 0},
    {PcKey::page_down, SCAN_PGDN, SCAN_CTRL_PGDN},
    {PcKey::insert, SCAN_INSERT, 0},
    {PcKey::del, SCAN_DELETE, 0},
}};

// The keypad's digit keys when they are not digits: the cursor keys they carry
// (5, 0 and the point give nothing), indexed by digit.
constexpr std::array<PcKey, 10> KEYPAD_CURSOR = {
    PcKey::none, PcKey::end,   PcKey::down, PcKey::page_down, PcKey::left,
    PcKey::none, PcKey::right, PcKey::home, PcKey::up,        PcKey::page_up,
};

// Scan codes of the keypad's digit keys, indexed by digit.
constexpr std::array<std::uint8_t, 10> KEYPAD_DIGIT_SCAN = {
    SCAN_INSERT,   SCAN_END,   SCAN_DOWN, SCAN_PGDN, SCAN_LEFT,
    SCAN_KEYPAD_5, SCAN_RIGHT, SCAN_HOME, SCAN_UP,   SCAN_PGUP,
};

struct KeypadSign {
    PcKey key;
    std::uint8_t character;
    std::uint8_t scan;
};

// Keypad keys that type the same whatever Num Lock says.
constexpr std::array<KeypadSign, 5> KEYPAD_SIGNS = {{
    {PcKey::keypad_divide, '/', SCAN_SLASH},
    {PcKey::keypad_multiply, '*', SCAN_KEYPAD_STAR},
    {PcKey::keypad_minus, '-', SCAN_KEYPAD_MINUS},
    {PcKey::keypad_plus, '+', SCAN_KEYPAD_PLUS},
    {PcKey::keypad_enter, CHAR_ENTER, SCAN_ENTER},
}};

std::uint8_t scan_of(std::uint8_t character) {
    return SCAN_OF_CHAR[static_cast<std::size_t>(character - 0x20)];
}

std::optional<KeyPress> function_key(const PcKeyStroke& stroke) {
    if (stroke.value < 1 || stroke.value > PC_FUNCTION_KEYS) {
        return std::nullopt;
    }
    const auto n = static_cast<std::uint8_t>(stroke.value - 1);
    std::uint8_t first = SCAN_F1;
    if (stroke.held.alt) {
        first = SCAN_ALT_F1;
    } else if (stroke.held.ctrl) {
        first = SCAN_CTRL_F1;
    } else if (stroke.held.shift) {
        first = SCAN_SHIFT_F1;
    }
    return KeyPress{0, static_cast<std::uint8_t>(first + n)};
}

std::optional<KeyPress> cursor_key(PcKey key, const KeyModifiers& held) {
    for (const CursorKey& cursor : CURSOR_KEYS) {
        if (cursor.key != key) {
            continue;
        }
        if (!held.ctrl) {
            return KeyPress{0, cursor.scan};
        }
        if (cursor.ctrl_scan == 0) {
            return std::nullopt;
        }
        return KeyPress{0, cursor.ctrl_scan};
    }
    return std::nullopt;
}

// Shift gives the digits while Num Lock is off and the cursor keys while it is on.
bool keypad_types_digits(const KeyModifiers& held) { return held.num_lock != held.shift; }

std::optional<KeyPress> keypad_digit(const PcKeyStroke& stroke) {
    if (stroke.value > 9) {
        return std::nullopt;
    }
    if (keypad_types_digits(stroke.held)) {
        return KeyPress{static_cast<std::uint8_t>('0' + stroke.value),
                        KEYPAD_DIGIT_SCAN[stroke.value]};
    }
    return cursor_key(KEYPAD_CURSOR[stroke.value], stroke.held);
}

std::optional<KeyPress> keypad_sign(PcKey key) {
    for (const KeypadSign& sign : KEYPAD_SIGNS) {
        if (sign.key == key) {
            return KeyPress{sign.character, sign.scan};
        }
    }
    return std::nullopt;
}

std::optional<KeyPress> control_key(const PcKeyStroke& stroke) {
    const KeyModifiers& held = stroke.held;
    switch (stroke.key) {
        case PcKey::enter: return KeyPress{held.ctrl ? CHAR_LINE_FEED : CHAR_ENTER, SCAN_ENTER};
        case PcKey::escape: return KeyPress{CHAR_ESC, SCAN_ESC};
        case PcKey::backspace:
            return KeyPress{held.ctrl ? CHAR_DELETE : CHAR_BACKSPACE, SCAN_BACKSPACE};
        case PcKey::tab: return held.shift ? KeyPress{0, SCAN_TAB} : KeyPress{CHAR_TAB, SCAN_TAB};
        case PcKey::pause:
        case PcKey::scroll_lock:
            // Ctrl+Break (Ctrl+Pause, or Ctrl+Scroll Lock on the PC's own keyboard).
            if (held.ctrl) {
                return KeyPress{CHAR_CTRL_C, 0};
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

// A printable key with Ctrl: letters and three brackets give control characters.
std::optional<KeyPress> ctrl_character(std::uint8_t base) {
    if (base >= 'a' && base <= 'z') {
        return KeyPress{static_cast<std::uint8_t>(base - 'a' + 1), scan_of(base)};
    }
    if (base == '[' || base == '\\' || base == ']') {
        return KeyPress{static_cast<std::uint8_t>(base - 0x40), scan_of(base)};
    }
    return std::nullopt;
}

// A printable key with Alt: letters and digits give character 0 and a scan code.
std::optional<KeyPress> alt_character(std::uint8_t base) {
    if (base >= 'a' && base <= 'z') {
        return KeyPress{0, scan_of(base)};
    }
    if (base >= '1' && base <= '9') {
        return KeyPress{0, static_cast<std::uint8_t>(SCAN_ALT_1 + (base - '1'))};
    }
    if (base == '0') {
        return KeyPress{0, static_cast<std::uint8_t>(SCAN_ALT_1 + 9)};
    }
    return std::nullopt;
}

std::optional<KeyPress> character_key(std::uint8_t base, const KeyModifiers& held) {
    if (base < 0x20 || base > 0x7E) {
        return std::nullopt;
    }
    if (held.alt) {
        return alt_character(base);
    }
    if (held.ctrl) {
        return ctrl_character(base);
    }
    if (base >= 'a' && base <= 'z') {
        // Caps Lock turns letters, and only letters, the other way from Shift.
        const bool upper = held.shift != held.caps_lock;
        const auto letter = static_cast<std::uint8_t>(upper ? base - 'a' + 'A' : base);
        return KeyPress{letter, scan_of(base)};
    }
    const std::size_t at = UNSHIFTED.find(static_cast<char>(base));
    if (held.shift && at != std::string_view::npos) {
        return KeyPress{static_cast<std::uint8_t>(SHIFTED[at]), scan_of(base)};
    }
    return KeyPress{base, scan_of(base)};
}

}  // namespace

std::optional<KeyPress> bios_key_press(const PcKeyStroke& stroke) {
    switch (stroke.key) {
        case PcKey::none: return std::nullopt;
        case PcKey::character: return character_key(stroke.value, stroke.held);
        case PcKey::function: return function_key(stroke);
        case PcKey::keypad_digit: return keypad_digit(stroke);
        case PcKey::keypad_point:
            if (keypad_types_digits(stroke.held)) {
                return KeyPress{'.', SCAN_DELETE};
            }
            return std::nullopt;
        case PcKey::keypad_divide:
        case PcKey::keypad_multiply:
        case PcKey::keypad_minus:
        case PcKey::keypad_plus:
        case PcKey::keypad_enter: return keypad_sign(stroke.key);
        case PcKey::enter:
        case PcKey::escape:
        case PcKey::backspace:
        case PcKey::tab:
        case PcKey::pause:
        case PcKey::scroll_lock: return control_key(stroke);
        default: return cursor_key(stroke.key, stroke.held);
    }
}

}  // namespace zephyra

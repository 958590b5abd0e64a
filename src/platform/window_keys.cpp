// The BIOS's translation, table by table: the main block's characters with their
// US scan codes, Shift's second characters, the grey cursor block and the keypad
// (whose digits Num Lock and Shift switch on and off, each undoing the other), the
// function keys in their four planes, and the Ctrl and Alt combinations the BIOS
// returned. Keys the 83-key PC keyboard lacked (F11, F12, Windows keys) and the
// combinations the BIOS dropped give nothing.
#include "platform/window_keys.h"

#include "shared/key_codes.h"

#include <SDL.h>

#include <array>
#include <string_view>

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

struct Cursor {
    SDL_Keycode key;
    std::uint8_t scan;
    std::uint8_t ctrl_scan;  // with Ctrl held; 0: the BIOS dropped it
};

// The grey cursor block, and the keypad's keys when they are not digits.
constexpr std::array<Cursor, 18> CURSOR_KEYS = {{
    {SDLK_HOME, SCAN_HOME, SCAN_CTRL_HOME},
    {SDLK_UP, SCAN_UP, 0},
    {SDLK_PAGEUP, SCAN_PGUP, SCAN_CTRL_PGUP},
    {SDLK_LEFT, SCAN_LEFT, SCAN_CTRL_LEFT},
    {SDLK_RIGHT, SCAN_RIGHT, SCAN_CTRL_RIGHT},
    {SDLK_END, SCAN_END, SCAN_CTRL_END},
    {SDLK_DOWN, SCAN_DOWN, 0},
    {SDLK_PAGEDOWN, SCAN_PGDN, SCAN_CTRL_PGDN},
    {SDLK_INSERT, SCAN_INSERT, 0},
    {SDLK_DELETE, SCAN_DELETE, 0},
    {SDLK_KP_7, SCAN_HOME, SCAN_CTRL_HOME},
    {SDLK_KP_8, SCAN_UP, 0},
    {SDLK_KP_9, SCAN_PGUP, SCAN_CTRL_PGUP},
    {SDLK_KP_4, SCAN_LEFT, SCAN_CTRL_LEFT},
    {SDLK_KP_6, SCAN_RIGHT, SCAN_CTRL_RIGHT},
    {SDLK_KP_1, SCAN_END, SCAN_CTRL_END},
    {SDLK_KP_2, SCAN_DOWN, 0},
    {SDLK_KP_3, SCAN_PGDN, SCAN_CTRL_PGDN},
}};

struct KeypadKey {
    SDL_Keycode key;
    std::uint8_t character;
    std::uint8_t scan;
};

// Keypad keys as characters: the digits and point with Num Lock, the rest always.
constexpr std::array<KeypadKey, 11> KEYPAD_DIGITS = {{
    {SDLK_KP_0, '0', SCAN_INSERT},
    {SDLK_KP_1, '1', SCAN_END},
    {SDLK_KP_2, '2', SCAN_DOWN},
    {SDLK_KP_3, '3', SCAN_PGDN},
    {SDLK_KP_4, '4', SCAN_LEFT},
    {SDLK_KP_5, '5', SCAN_KEYPAD_5},
    {SDLK_KP_6, '6', SCAN_RIGHT},
    {SDLK_KP_7, '7', SCAN_HOME},
    {SDLK_KP_8, '8', SCAN_UP},
    {SDLK_KP_9, '9', SCAN_PGUP},
    {SDLK_KP_PERIOD, '.', SCAN_DELETE},
}};
constexpr std::array<KeypadKey, 5> KEYPAD_SIGNS = {{
    {SDLK_KP_DIVIDE, '/', SCAN_SLASH},
    {SDLK_KP_MULTIPLY, '*', SCAN_KEYPAD_STAR},
    {SDLK_KP_MINUS, '-', SCAN_KEYPAD_MINUS},
    {SDLK_KP_PLUS, '+', SCAN_KEYPAD_PLUS},
    {SDLK_KP_ENTER, CHAR_ENTER, SCAN_ENTER},
}};

bool held(const HostKey& key, std::uint16_t mask) { return (key.modifiers & mask) != 0; }

std::uint8_t scan_of(std::uint8_t character) {
    return SCAN_OF_CHAR[static_cast<std::size_t>(character - 0x20)];
}

bool is_printable(SDL_Keycode key) { return key >= 0x20 && key <= 0x7E; }

std::optional<KeyPress> function_key(const HostKey& key) {
    if (key.key_code < SDLK_F1 || key.key_code > SDLK_F10) {
        return std::nullopt;
    }
    const auto n = static_cast<std::uint8_t>(key.key_code - SDLK_F1);
    std::uint8_t first = SCAN_F1;
    if (held(key, KMOD_ALT)) {
        first = SCAN_ALT_F1;
    } else if (held(key, KMOD_CTRL)) {
        first = SCAN_CTRL_F1;
    } else if (held(key, KMOD_SHIFT)) {
        first = SCAN_SHIFT_F1;
    }
    return KeyPress{0, static_cast<std::uint8_t>(first + n)};
}

std::optional<KeyPress> keypad_key(const HostKey& key) {
    for (const KeypadKey& sign : KEYPAD_SIGNS) {
        if (sign.key == key.key_code) {
            return KeyPress{sign.character, sign.scan};
        }
    }
    // Shift gives the digits while Num Lock is off and the cursor keys while it is on.
    const bool digits = held(key, KMOD_NUM) != held(key, KMOD_SHIFT);
    for (const KeypadKey& digit : KEYPAD_DIGITS) {
        if (digit.key == key.key_code && digits) {
            return KeyPress{digit.character, digit.scan};
        }
    }
    return std::nullopt;
}

std::optional<KeyPress> cursor_key(const HostKey& key) {
    for (const Cursor& cursor : CURSOR_KEYS) {
        if (cursor.key != key.key_code) {
            continue;
        }
        if (!held(key, KMOD_CTRL)) {
            return KeyPress{0, cursor.scan};
        }
        if (cursor.ctrl_scan == 0) {
            return std::nullopt;
        }
        return KeyPress{0, cursor.ctrl_scan};
    }
    return std::nullopt;
}

std::optional<KeyPress> control_key(const HostKey& key) {
    switch (key.key_code) {
        case SDLK_RETURN:
            return KeyPress{held(key, KMOD_CTRL) ? CHAR_LINE_FEED : CHAR_ENTER, SCAN_ENTER};
        case SDLK_ESCAPE: return KeyPress{CHAR_ESC, SCAN_ESC};
        case SDLK_BACKSPACE:
            return KeyPress{held(key, KMOD_CTRL) ? CHAR_DELETE : CHAR_BACKSPACE, SCAN_BACKSPACE};
        case SDLK_TAB:
            return held(key, KMOD_SHIFT) ? KeyPress{0, SCAN_TAB} : KeyPress{CHAR_TAB, SCAN_TAB};
        case SDLK_PAUSE:
        case SDLK_SCROLLLOCK:
            // Ctrl+Break (Ctrl+Pause, or Ctrl+Scroll Lock on the PC's own keyboard).
            if (held(key, KMOD_CTRL)) {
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

std::optional<KeyPress> printable_key(const HostKey& key) {
    if (!is_printable(key.key_code)) {
        return std::nullopt;
    }
    const auto base = static_cast<std::uint8_t>(key.key_code);
    if (held(key, KMOD_ALT)) {
        return alt_character(base);
    }
    if (held(key, KMOD_CTRL)) {
        return ctrl_character(base);
    }
    const bool shift = held(key, KMOD_SHIFT);
    if (base >= 'a' && base <= 'z') {
        // Caps Lock turns letters, and only letters, the other way from Shift.
        const bool upper = shift != held(key, KMOD_CAPS);
        const auto letter = static_cast<std::uint8_t>(upper ? base - 'a' + 'A' : base);
        return KeyPress{letter, scan_of(base)};
    }
    const std::size_t at = UNSHIFTED.find(static_cast<char>(base));
    if (shift && at != std::string_view::npos) {
        return KeyPress{static_cast<std::uint8_t>(SHIFTED[at]), scan_of(base)};
    }
    return KeyPress{base, scan_of(base)};
}

}  // namespace

Hotkey hotkey_for(const HostKey& key) {
    const bool ctrl = held(key, KMOD_CTRL);
    const bool alt = held(key, KMOD_ALT);
    switch (key.key_code) {
        case SDLK_F11: return ctrl && !alt ? Hotkey::slower : Hotkey::none;
        case SDLK_F12:
            if (alt) {
                return Hotkey::fast_forward;
            }
            return ctrl ? Hotkey::faster : Hotkey::none;
        case SDLK_PAUSE: return ctrl ? Hotkey::none : Hotkey::pause;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return alt && !ctrl ? Hotkey::fullscreen : Hotkey::none;
        case SDLK_F5: return ctrl && !alt ? Hotkey::screenshot : Hotkey::none;
        case SDLK_F10: return ctrl && !alt ? Hotkey::release_mouse : Hotkey::none;
        default: break;
    }
    if (!alt || ctrl) {
        return Hotkey::none;
    }
    switch (key.key_code) {
        case SDLK_LEFT: return Hotkey::seek_back;
        case SDLK_RIGHT: return Hotkey::seek_forward;
        case SDLK_HOME: return Hotkey::to_start;
        case SDLK_END: return Hotkey::to_replay_end;
        case SDLK_COMMA: return Hotkey::step_back;
        case SDLK_PERIOD: return Hotkey::step_forward;
        default: return Hotkey::none;
    }
}

std::optional<KeyPress> bios_key_for(const HostKey& key) {
    if (auto press = function_key(key)) {
        return press;
    }
    if (auto press = keypad_key(key)) {
        return press;
    }
    if (auto press = cursor_key(key)) {
        return press;
    }
    if (auto press = control_key(key)) {
        return press;
    }
    return printable_key(key);
}

}  // namespace zephyra

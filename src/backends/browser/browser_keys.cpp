// SPDX-License-Identifier: GPL-2.0-or-later
// A keyboard event's `code` names the key's place; for the main block's character
// keys that place gives the US character, while a letter follows the layout
// whenever the layout puts a Latin letter there (the `key` is that letter). Every
// other key is named by its place alone, which is what the BIOS knew of it; a
// keypad key's meaning then follows Num Lock as the BIOS's did. An event without
// a known place (some on-screen keyboards send none) is taken by the character
// it types.
#include "backends/browser/browser_keys.h"

#include <array>

#include "face/face_keys.h"

namespace zephyra {

namespace {

struct PlacedKey {
    std::string_view code;
    PcKey key;
    std::uint8_t value;
};

// The main block's character keys that are not letters, with their US characters.
constexpr std::array<PlacedKey, 23> CHARACTER_KEYS = {{
    {"Digit1", PcKey::character, '1'},      {"Digit2", PcKey::character, '2'},
    {"Digit3", PcKey::character, '3'},      {"Digit4", PcKey::character, '4'},
    {"Digit5", PcKey::character, '5'},      {"Digit6", PcKey::character, '6'},
    {"Digit7", PcKey::character, '7'},      {"Digit8", PcKey::character, '8'},
    {"Digit9", PcKey::character, '9'},      {"Digit0", PcKey::character, '0'},
    {"Minus", PcKey::character, '-'},       {"Equal", PcKey::character, '='},
    {"BracketLeft", PcKey::character, '['}, {"BracketRight", PcKey::character, ']'},
    {"Backslash", PcKey::character, '\\'},  {"Semicolon", PcKey::character, ';'},
    {"Quote", PcKey::character, '\''},      {"Backquote", PcKey::character, '`'},
    {"Comma", PcKey::character, ','},       {"Period", PcKey::character, '.'},
    {"Slash", PcKey::character, '/'},       {"Space", PcKey::character, ' '},
    {"IntlBackslash", PcKey::none, 0},  // the ISO keyboard's extra key; the PC had none
}};

// The keys that type no character of their own.
constexpr std::array<PlacedKey, 44> NAMED_KEYS = {{
    {"F1", PcKey::function, 1},
    {"F2", PcKey::function, 2},
    {"F3", PcKey::function, 3},
    {"F4", PcKey::function, 4},
    {"F5", PcKey::function, 5},
    {"F6", PcKey::function, 6},
    {"F7", PcKey::function, 7},
    {"F8", PcKey::function, 8},
    {"F9", PcKey::function, 9},
    {"F10", PcKey::function, 10},
    {"F11", PcKey::function, 11},
    {"F12", PcKey::function, 12},
    {"Enter", PcKey::enter, 0},
    {"Escape", PcKey::escape, 0},
    {"Backspace", PcKey::backspace, 0},
    {"Tab", PcKey::tab, 0},
    {"Pause", PcKey::pause, 0},
    {"ScrollLock", PcKey::scroll_lock, 0},
    {"Home", PcKey::home, 0},
    {"ArrowUp", PcKey::up, 0},
    {"PageUp", PcKey::page_up, 0},
    {"ArrowLeft", PcKey::left, 0},
    {"ArrowRight", PcKey::right, 0},
    {"End", PcKey::end, 0},
    {"ArrowDown", PcKey::down, 0},
    {"PageDown", PcKey::page_down, 0},
    {"Insert", PcKey::insert, 0},
    {"Delete", PcKey::del, 0},
    {"Numpad0", PcKey::keypad_digit, 0},
    {"Numpad1", PcKey::keypad_digit, 1},
    {"Numpad2", PcKey::keypad_digit, 2},
    {"Numpad3", PcKey::keypad_digit, 3},
    {"Numpad4", PcKey::keypad_digit, 4},
    {"Numpad5", PcKey::keypad_digit, 5},
    {"Numpad6", PcKey::keypad_digit, 6},
    {"Numpad7", PcKey::keypad_digit, 7},
    {"Numpad8", PcKey::keypad_digit, 8},
    {"Numpad9", PcKey::keypad_digit, 9},
    {"NumpadDecimal", PcKey::keypad_point, 0},
    {"NumpadDivide", PcKey::keypad_divide, 0},
    {"NumpadMultiply", PcKey::keypad_multiply, 0},
    {"NumpadSubtract", PcKey::keypad_minus, 0},
    {"NumpadAdd", PcKey::keypad_plus, 0},
    {"NumpadEnter", PcKey::keypad_enter, 0},
}};

constexpr std::string_view LETTER_KEY_PREFIX = "Key";  // "KeyA" .. "KeyZ"

bool is_latin_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::uint8_t lower_case(char letter) {
    return static_cast<std::uint8_t>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
}

// The Latin letter the layout puts on the key, if `key` is one.
std::optional<std::uint8_t> layout_letter(std::string_view key) {
    if (key.size() == 1 && is_latin_letter(key[0])) {
        return lower_case(key[0]);
    }
    return std::nullopt;
}

// "KeyQ" names the key where the US layout has Q.
std::optional<std::uint8_t> letter_place(std::string_view code) {
    if (code.size() == LETTER_KEY_PREFIX.size() + 1 && code.starts_with(LETTER_KEY_PREFIX) &&
        code.back() >= 'A' && code.back() <= 'Z') {
        return lower_case(code.back());
    }
    return std::nullopt;
}

std::optional<PlacedKey> find_placed(std::string_view code) {
    for (const PlacedKey& placed : CHARACTER_KEYS) {
        if (placed.code == code) {
            return placed;
        }
    }
    for (const PlacedKey& placed : NAMED_KEYS) {
        if (placed.code == code) {
            return placed;
        }
    }
    return std::nullopt;
}

bool is_main_block_character(const PlacedKey& placed) { return placed.key == PcKey::character; }

// An event with no place the page knows: its typed character, if it is one the PC had.
PcKeyStroke by_typed_character(const BrowserKey& key, PcKeyStroke stroke) {
    if (key.key.size() == 1 && key.key[0] >= 0x20 && key.key[0] <= 0x7E) {
        stroke.key = PcKey::character;
        stroke.value = lower_case(key.key[0]);
    }
    return stroke;
}

}  // namespace

PcKeyStroke browser_key_stroke(const BrowserKey& key) {
    PcKeyStroke stroke;
    stroke.held = key.held;
    const std::optional<PlacedKey> placed = find_placed(key.code);
    const std::optional<std::uint8_t> letter = letter_place(key.code);
    const bool character_place = letter || (placed && is_main_block_character(*placed));
    if (character_place) {
        stroke.key = PcKey::character;
        if (const auto typed = layout_letter(key.key)) {
            stroke.value = *typed;
        } else {
            stroke.value = letter ? *letter : placed->value;
        }
        return stroke;
    }
    if (placed) {
        stroke.key = placed->key;
        stroke.value = placed->value;
        return stroke;
    }
    return by_typed_character(key, stroke);
}

PlayerAction browser_hotkey_for(const BrowserKey& key) {
    if (key.meta) {
        return PlayerAction::none;
    }
    return face_hotkey_for(browser_key_stroke(key), FaceKind::page);
}

std::optional<KeyPress> browser_bios_key_for(const BrowserKey& key) {
    if (key.meta) {
        return std::nullopt;
    }
    return bios_key_press(browser_key_stroke(key));
}

}  // namespace zephyra

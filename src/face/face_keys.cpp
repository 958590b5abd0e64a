// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_keys.h"

#include <array>

namespace zephyra {

namespace {

struct NamedKey {
    std::string_view name;
    PcKey key;
    std::uint8_t value;
};

// The names the table gives keys that are neither characters nor function keys
// ("F1" to "F12"); a character key is named by the character it types unshifted,
// a letter key by its capital, as printed on it.
constexpr std::array<NamedKey, 10> NAMED_KEYS = {{
    {"Enter", PcKey::enter, 0},
    {"Pause", PcKey::pause, 0},
    {"Left", PcKey::left, 0},
    {"Right", PcKey::right, 0},
    {"Up", PcKey::up, 0},
    {"Down", PcKey::down, 0},
    {"Home", PcKey::home, 0},
    {"End", PcKey::end, 0},
    {"PageUp", PcKey::page_up, 0},
    {"PageDown", PcKey::page_down, 0},
}};

constexpr std::uint8_t FUNCTION_KEYS = 12;
constexpr std::uint8_t FAST_FORWARD_KEY = 12;  // F12

bool set_modifier(std::string_view name, KeyModifiers& held) {
    if (name == "Ctrl") {
        held.ctrl = true;
    } else if (name == "Alt") {
        held.alt = true;
    } else if (name == "Shift") {
        held.shift = true;
    } else {
        return false;
    }
    return true;
}

// "F1" to "F12".
std::optional<std::uint8_t> function_key_number(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') {
        return std::nullopt;
    }
    unsigned number = 0;
    for (const char digit : name.substr(1)) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<unsigned>(digit - '0');
    }
    if (number < 1 || number > FUNCTION_KEYS || name[1] == '0') {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(number);
}

bool set_key(std::string_view name, PcKeyStroke& stroke) {
    if (const auto number = function_key_number(name)) {
        stroke.key = PcKey::function;
        stroke.value = *number;
        return true;
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.name == name) {
            stroke.key = named.key;
            stroke.value = named.value;
            return true;
        }
    }
    if (name.size() == 1 && name[0] > ' ' && name[0] <= '~') {
        // A letter is named as its key is labelled ("Ctrl+O"), and types its
        // small letter unshifted.
        const bool capital = name[0] >= 'A' && name[0] <= 'Z';
        stroke.key = PcKey::character;
        stroke.value = static_cast<std::uint8_t>(capital ? name[0] - 'A' + 'a' : name[0]);
        return true;
    }
    return false;
}

bool same_key(const PcKeyStroke& named, const PcKeyStroke& pressed) {
    const PcKey key = pressed.key == PcKey::keypad_enter ? PcKey::enter : pressed.key;
    return named.key == key && named.value == pressed.value;
}

bool matches(const PcKeyStroke& named, const PcKeyStroke& pressed) {
    const KeyModifiers& want = named.held;
    const KeyModifiers& held = pressed.held;
    const bool shift_counts = named.key == PcKey::character;
    return same_key(named, pressed) && want.ctrl == held.ctrl && want.alt == held.alt &&
           (!shift_counts || want.shift == held.shift) && (!want.shift || held.shift);
}

// Whether one of the combinations ("Pause or Alt+Pause") is the key stroke.
bool any_matches(std::string_view keys, const PcKeyStroke& pressed) {
    while (!keys.empty()) {
        const std::size_t end = keys.find(HOTKEY_ALTERNATIVES);
        const std::optional<PcKeyStroke> named = key_stroke_named(keys.substr(0, end));
        if (named && matches(*named, pressed)) {
            return true;
        }
        keys = end == std::string_view::npos ? "" : keys.substr(end + HOTKEY_ALTERNATIVES.size());
    }
    return false;
}

}  // namespace

std::optional<PcKeyStroke> key_stroke_named(std::string_view combination) {
    PcKeyStroke stroke;
    for (;;) {
        const std::size_t plus = combination.find(HOTKEY_PLUS);
        // The last part is the key, which may itself be a '+'.
        if (plus == std::string_view::npos || plus + 1 == combination.size()) {
            break;
        }
        if (!set_modifier(combination.substr(0, plus), stroke.held)) {
            return std::nullopt;
        }
        combination.remove_prefix(plus + 1);
    }
    if (!set_key(combination, stroke)) {
        return std::nullopt;
    }
    return stroke;
}

PlayerAction face_hotkey_for(const PcKeyStroke& stroke, FaceKind face) {
    for (const HotkeyRow& row : hotkey_table()) {
        if (any_matches(hotkey_keys(row, face), stroke)) {
            return row.action;
        }
    }
    return PlayerAction::none;
}

bool ends_fast_forward(const PcKeyStroke& released) {
    return released.key == PcKey::function && released.value == FAST_FORWARD_KEY;
}

}  // namespace zephyra

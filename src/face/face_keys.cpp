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

// The names the table gives keys that are not characters; a character key is
// named by the character it types unshifted.
constexpr std::array<NamedKey, 18> NAMED_KEYS = {{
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
    {"Pause", PcKey::pause, 0},
    {"Left", PcKey::left, 0},
    {"Right", PcKey::right, 0},
    {"Home", PcKey::home, 0},
    {"End", PcKey::end, 0},
}};

constexpr std::uint8_t FAST_FORWARD_KEY = 12;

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

bool set_key(std::string_view name, PcKeyStroke& stroke) {
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.name == name) {
            stroke.key = named.key;
            stroke.value = named.value;
            return true;
        }
    }
    if (name.size() == 1 && name[0] > ' ' && name[0] <= '~') {
        stroke.key = PcKey::character;
        stroke.value = static_cast<std::uint8_t>(name[0]);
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

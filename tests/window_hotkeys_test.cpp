// SPDX-License-Identifier: GPL-2.0-or-later
// The hotkey table that --help, the guide and the manual page show, against the
// keys the window acts on: every row's key combinations are hotkeys of the
// window asking for the row's action, and every hotkey the window takes has its row.
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_keys.h"
#include "face/hotkeys.h"
#include "test_support.h"

namespace zephyra {
namespace {

using test::split;

// "Ctrl+Alt+F12" as the host reports the key press; nothing for a name the host
// does not know. Keys go by the host's names, except Enter, which it calls Return.
std::optional<WindowKey> host_key_named(std::string_view combination) {
    const std::vector<std::string_view> parts = split(combination, "+");
    WindowKey key;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "Ctrl") {
            key.modifiers |= KMOD_LCTRL;
        } else if (parts[i] == "Alt") {
            key.modifiers |= KMOD_LALT;
        } else if (parts[i] == "Shift") {
            key.modifiers |= KMOD_LSHIFT;
        } else {
            return std::nullopt;
        }
    }
    const std::string name = parts.back() == "Enter" ? "Return" : std::string(parts.back());
    key.key_code = SDL_GetKeyFromName(name.c_str());
    if (key.key_code == SDLK_UNKNOWN) {
        return std::nullopt;
    }
    return key;
}

// The window's effect of each row, read back through the window's own keys.
std::map<PlayerAction, std::string_view> documented_hotkeys() {
    std::map<PlayerAction, std::string_view> documented;
    for (const HotkeyRow& row : hotkey_table()) {
        for (const std::string_view combination : split(row.keys, " or ")) {
            const auto key = host_key_named(combination);
            if (key) {
                documented.emplace(window_hotkey_for(*key), row.keys);
            }
        }
    }
    return documented;
}

TEST(WindowHotkeys, EveryRowNamesHotkeysOfTheWindow) {
    std::map<PlayerAction, std::string_view> row_of;
    for (const HotkeyRow& row : hotkey_table()) {
        std::vector<PlayerAction> effects;
        for (const std::string_view combination : split(row.keys, " or ")) {
            const auto key = host_key_named(combination);
            ASSERT_TRUE(key.has_value()) << "unknown key name in '" << row.keys << "'";
            effects.push_back(window_hotkey_for(*key));
            EXPECT_NE(effects.back(), PlayerAction::none)
                << combination << " is no hotkey of the window";
        }
        for (const PlayerAction effect : effects) {
            EXPECT_EQ(effect, row.action) << "'" << row.keys << "' asks for another action";
        }
        const auto [earlier, added] = row_of.emplace(effects.front(), row.keys);
        EXPECT_TRUE(added) << "'" << row.keys << "' does what '" << earlier->second << "' does";
    }
}

// Every key the host has (by scan code, and the characters), with every mix of
// Ctrl, Alt and Shift.
TEST(WindowHotkeys, EveryHotkeyOfTheWindowHasARow) {
    constexpr SDL_Keycode FIRST_NON_ASCII = 0x80;
    std::vector<SDL_Keycode> keys;
    keys.reserve(SDL_NUM_SCANCODES + FIRST_NON_ASCII);
    for (int scan_code = 0; scan_code < SDL_NUM_SCANCODES; ++scan_code) {
        keys.push_back(SDL_SCANCODE_TO_KEYCODE(scan_code));
    }
    for (SDL_Keycode character = 1; character < FIRST_NON_ASCII; ++character) {
        keys.push_back(character);
    }
    const std::map<PlayerAction, std::string_view> documented = documented_hotkeys();
    for (const SDL_Keycode key_code : keys) {
        for (std::uint16_t mix = 0; mix < 8; ++mix) {
            const auto modifiers = static_cast<std::uint16_t>(((mix & 1) != 0 ? KMOD_LCTRL : 0) |
                                                              ((mix & 2) != 0 ? KMOD_LALT : 0) |
                                                              ((mix & 4) != 0 ? KMOD_LSHIFT : 0));
            const PlayerAction hotkey = window_hotkey_for(WindowKey{key_code, modifiers});
            const std::string held = std::string((mix & 1) != 0 ? "Ctrl+" : "") +
                                     ((mix & 2) != 0 ? "Alt+" : "") +
                                     ((mix & 4) != 0 ? "Shift+" : "");
            EXPECT_TRUE(hotkey == PlayerAction::none || documented.contains(hotkey))
                << held << SDL_GetKeyName(key_code)
                << " is a hotkey without a row in hotkey_table()";
        }
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The hotkey table read as data: its key names as key strokes, and how a
// combination matches a key stroke in each face's column (the faces' own key
// names are tested with their events in window_keys_test and browser_keys_test).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "face/face_keys.h"

namespace zephyra {
namespace {

// Designated initializers must follow declaration order, so these combinations name shift before
// ctrl before alt.
constexpr KeyModifiers NONE{};
constexpr KeyModifiers SHIFT{.shift = true};
constexpr KeyModifiers CTRL{.ctrl = true};
constexpr KeyModifiers ALT{.alt = true};
constexpr KeyModifiers CTRL_SHIFT{.shift = true, .ctrl = true};
constexpr KeyModifiers ALT_SHIFT{.shift = true, .alt = true};
constexpr KeyModifiers CTRL_ALT{.ctrl = true, .alt = true};

// value holds the function key's number or the character, and 0 for keys that need neither.
PcKeyStroke stroke(PcKey key, std::uint8_t value, KeyModifiers held) {
    return PcKeyStroke{key, value, held};
}

// key_stroke_named reads a hotkey table name. The last "+" can be the key itself ("Alt++"), and
// letters come back in lower case ("Ctrl+O" gives 'o'). F13, a zero-padded "F01", an unknown
// modifier, "Alt+Escape" and the empty name give no stroke.
TEST(FaceKeys, TheTablesKeyNamesAreKeyStrokes) {
    struct Case {
        const char* name;
        std::optional<PcKeyStroke> expected;
    };
    const std::vector<Case> cases = {
        {"Ctrl+F11", stroke(PcKey::function, 11, CTRL)},
        {"Pause", stroke(PcKey::pause, 0, NONE)},
        {"Alt+Enter", stroke(PcKey::enter, 0, ALT)},
        {"Alt+Home", stroke(PcKey::home, 0, ALT)},
        {"Alt+Shift+[", stroke(PcKey::character, '[', ALT_SHIFT)},
        {"Alt+,", stroke(PcKey::character, ',', ALT)},
        {"Alt++", stroke(PcKey::character, '+', ALT)},
        {"F1", stroke(PcKey::function, 1, NONE)},
        {"Ctrl+O", stroke(PcKey::character, 'o', CTRL)},
        {"F13", std::nullopt},
        {"F01", std::nullopt},
        {"Hyper+F1", std::nullopt},
        {"Alt+Escape", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<PcKeyStroke> named = key_stroke_named(c.name);
        // ASSERT stops the case here when only one side has a value, so the dereferences below
        // never touch an empty optional.
        ASSERT_EQ(named.has_value(), c.expected.has_value()) << c.name;
        if (named) {
            EXPECT_EQ(named->key, c.expected->key) << c.name;
            EXPECT_EQ(named->value, c.expected->value) << c.name;
            // The modifiers are compared one by one, so a failure names the flag that differs.
            EXPECT_EQ(named->held.ctrl, c.expected->held.ctrl) << c.name;
            EXPECT_EQ(named->held.alt, c.expected->held.alt) << c.name;
            EXPECT_EQ(named->held.shift, c.expected->held.shift) << c.name;
        }
    }
}

// Ctrl and Alt must be held exactly as the table names them. Shift is ignored off the main block
// (Ctrl+Shift+F11 is still slower). On the main block, Shift makes another character, so
// Alt+Shift+[ is a key of its own. Keypad Enter counts as Enter, and Pause matches with Alt but
// not with Ctrl. The window and the page have separate columns, so one stroke can act in one face
// and not the other.
TEST(FaceKeys, ModifiersMatchAsTheTableNamesThem) {
    struct Case {
        const char* name;
        PcKeyStroke pressed;
        PlayerAction window;
        PlayerAction page;
    };
    const std::vector<Case> cases = {
        {"Ctrl+F11", stroke(PcKey::function, 11, CTRL), PlayerAction::slower, PlayerAction::slower},
        {"Shift does not matter off the main block", stroke(PcKey::function, 11, CTRL_SHIFT),
         PlayerAction::slower, PlayerAction::slower},
        {"Ctrl and Alt not named must not be held", stroke(PcKey::function, 11, CTRL_ALT),
         PlayerAction::none, PlayerAction::none},
        {"Ctrl+Alt+F12 is no fast forward", stroke(PcKey::function, 12, CTRL_ALT),
         PlayerAction::none, PlayerAction::none},
        {"the keypad's Enter is an Enter", stroke(PcKey::keypad_enter, 0, ALT),
         PlayerAction::fullscreen, PlayerAction::fullscreen},
        {"Pause, or with Alt", stroke(PcKey::pause, 0, ALT), PlayerAction::pause,
         PlayerAction::pause},
        {"Ctrl+Pause is Break", stroke(PcKey::pause, 0, CTRL), PlayerAction::none,
         PlayerAction::none},
        {"each face its own keys: Alt+Left", stroke(PcKey::left, 0, ALT), PlayerAction::seek_back,
         PlayerAction::none},
        {"each face its own keys: Alt+[", stroke(PcKey::character, '[', ALT), PlayerAction::none,
         PlayerAction::seek_back},
        {"Shift names another key on the main block", stroke(PcKey::character, '[', ALT_SHIFT),
         PlayerAction::none, PlayerAction::to_start},
        {"Alt+Shift+. types Alt with '>'", stroke(PcKey::character, '.', ALT_SHIFT),
         PlayerAction::none, PlayerAction::none},
        {"Alt+.", stroke(PcKey::character, '.', ALT), PlayerAction::step_forward,
         PlayerAction::step_forward},
        {"a screenshot only where the face takes one", stroke(PcKey::function, 5, CTRL),
         PlayerAction::screenshot, PlayerAction::none},
        {"plain keys are the program's", stroke(PcKey::character, 'a', NONE), PlayerAction::none,
         PlayerAction::none},
        {"a letter's key, unshifted: Ctrl+O", stroke(PcKey::character, 'o', CTRL),
         PlayerAction::open_replay, PlayerAction::none},
        {"Ctrl+Shift+O is the program's", stroke(PcKey::character, 'o', CTRL_SHIFT),
         PlayerAction::none, PlayerAction::none},
        {"Shift+Enter is the program's", stroke(PcKey::enter, 0, SHIFT), PlayerAction::none,
         PlayerAction::none},
    };
    for (const Case& c : cases) {
        // Each stroke is looked up in both faces' columns.
        EXPECT_EQ(face_hotkey_for(c.pressed, FaceKind::window), c.window) << c.name;
        EXPECT_EQ(face_hotkey_for(c.pressed, FaceKind::page), c.page) << c.name;
    }
}

// Releasing F12 ends fast forward with any modifiers held; other keys, even function keys, do not.
TEST(FaceKeys, F12LetGoEndsFastForwardWhateverIsHeld) {
    EXPECT_TRUE(ends_fast_forward(stroke(PcKey::function, 12, NONE)));
    EXPECT_TRUE(ends_fast_forward(stroke(PcKey::function, 12, ALT)));
    EXPECT_FALSE(ends_fast_forward(stroke(PcKey::function, 11, ALT)));
    EXPECT_FALSE(ends_fast_forward(stroke(PcKey::character, 'a', NONE)));
}

}  // namespace
}  // namespace zephyra

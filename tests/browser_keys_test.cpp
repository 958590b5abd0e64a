// The page's keyboard events against the (character, scan code) pairs of the PC
// BIOS, and the player's own hotkeys: each case is one keyboard event as the
// browser reports it (code, key, modifiers).
#include <gtest/gtest.h>

#include <vector>

#include "backends/browser/browser_keys.h"

namespace zephyra {
namespace {

constexpr KeyModifiers NONE{};
constexpr KeyModifiers SHIFT{.shift = true};
constexpr KeyModifiers CTRL{.ctrl = true};
constexpr KeyModifiers ALT{.alt = true};
constexpr KeyModifiers CAPS{.caps_lock = true};
constexpr KeyModifiers CAPS_SHIFT{.shift = true, .caps_lock = true};
constexpr KeyModifiers NUM{.num_lock = true};
constexpr KeyModifiers NUM_SHIFT{.shift = true, .num_lock = true};

struct KeyCase {
    const char* name;
    BrowserKey key;
    int character;  // -1: the BIOS gives nothing
    int scan;
};

TEST(BrowserKeys, BecomeBiosKeyPresses) {
    const std::vector<KeyCase> cases = {
        {"a", {"KeyA", "a", NONE}, 'a', 0x1E},
        {"Shift+a", {"KeyA", "A", SHIFT}, 'A', 0x1E},
        {"Caps Lock a", {"KeyA", "A", CAPS}, 'A', 0x1E},
        {"Caps Lock Shift+y", {"KeyY", "y", CAPS_SHIFT}, 'y', 0x15},
        {"a layout's own letter (AZERTY's A where US has Q)", {"KeyQ", "a", NONE}, 'a', 0x1E},
        {"a layout's own letter, shifted", {"KeyZ", "Y", SHIFT}, 'Y', 0x15},
        {"a layout without Latin letters: the US letter", {"KeyF", "\xD0\xB0", NONE}, 'f', 0x21},
        {"Caps Lock leaves digits", {"Digit1", "1", CAPS}, '1', 0x02},
        {"Shift+1", {"Digit1", "!", SHIFT}, '!', 0x02},
        {"digits as on the US keyboard (AZERTY's 1 key)", {"Digit1", "&", NONE}, '1', 0x02},
        {"punctuation as on the US keyboard", {"Minus", "\xC3\x9F", NONE}, '-', 0x0C},
        {"Shift+=", {"Equal", "+", SHIFT}, '+', 0x0D},
        {"space", {"Space", " ", NONE}, ' ', 0x39},
        {"Enter", {"Enter", "Enter", NONE}, 13, 0x1C},
        {"keypad Enter", {"NumpadEnter", "Enter", NONE}, 13, 0x1C},
        {"Esc", {"Escape", "Escape", NONE}, 27, 0x01},
        {"Backspace", {"Backspace", "Backspace", NONE}, 8, 0x0E},
        {"Ctrl+Backspace", {"Backspace", "Backspace", CTRL}, 127, 0x0E},
        {"Tab", {"Tab", "Tab", NONE}, 9, 0x0F},
        {"Shift+Tab", {"Tab", "Tab", SHIFT}, 0, 0x0F},
        {"Home", {"Home", "Home", NONE}, 0, 0x47},
        {"Up", {"ArrowUp", "ArrowUp", NONE}, 0, 0x48},
        {"PgUp", {"PageUp", "PageUp", NONE}, 0, 0x49},
        {"Left", {"ArrowLeft", "ArrowLeft", NONE}, 0, 0x4B},
        {"Right", {"ArrowRight", "ArrowRight", NONE}, 0, 0x4D},
        {"End", {"End", "End", NONE}, 0, 0x4F},
        {"Down", {"ArrowDown", "ArrowDown", NONE}, 0, 0x50},
        {"PgDn", {"PageDown", "PageDown", NONE}, 0, 0x51},
        {"Ctrl+Left", {"ArrowLeft", "ArrowLeft", CTRL}, 0, 0x73},
        {"Ctrl+Up dropped", {"ArrowUp", "ArrowUp", CTRL}, -1, 0},
        {"keypad 7, Num Lock off", {"Numpad7", "Home", NONE}, 0, 0x47},
        {"keypad 3, Num Lock off", {"Numpad3", "PageDown", NONE}, 0, 0x51},
        {"keypad 5, Num Lock off", {"Numpad5", "Clear", NONE}, -1, 0},
        {"keypad 8, Num Lock on", {"Numpad8", "8", NUM}, '8', 0x48},
        {"keypad 8, Num Lock on, Shift", {"Numpad8", "ArrowUp", NUM_SHIFT}, 0, 0x48},
        {"keypad 8, Shift", {"Numpad8", "8", SHIFT}, '8', 0x48},
        {"keypad point, Num Lock on", {"NumpadDecimal", ".", NUM}, '.', 0x53},
        {"keypad minus", {"NumpadSubtract", "-", NONE}, '-', 0x4A},
        {"keypad plus", {"NumpadAdd", "+", NONE}, '+', 0x4E},
        {"F1", {"F1", "F1", NONE}, 0, 0x3B},
        {"F10", {"F10", "F10", NONE}, 0, 0x44},
        {"Shift+F2", {"F2", "F2", SHIFT}, 0, 0x55},
        {"Ctrl+F1", {"F1", "F1", CTRL}, 0, 0x5E},
        {"Alt+F10", {"F10", "F10", ALT}, 0, 0x71},
        {"F11 unknown to the BIOS", {"F11", "F11", NONE}, -1, 0},
        {"Ctrl+C", {"KeyC", "c", CTRL}, 3, 0x2E},
        {"Ctrl+Break", {"Pause", "Cancel", CTRL}, 3, 0},
        {"Ctrl+A", {"KeyA", "a", CTRL}, 1, 0x1E},
        {"Ctrl+Enter", {"Enter", "Enter", CTRL}, 10, 0x1C},
        {"Alt+x", {"KeyX", "x", ALT}, 0, 0x2D},
        {"Alt+1", {"Digit1", "1", ALT}, 0, 0x78},
        {"Shift alone", {"ShiftLeft", "Shift", SHIFT}, -1, 0},
        {"with the Command key: the browser's", {"KeyR", "r", NONE, true}, -1, 0},
        {"the ISO keyboard's extra key", {"IntlBackslash", "<", NONE}, -1, 0},
        {"no place: the character typed", {"", "x", NONE}, 'x', 0x2D},
        {"no place: a character the PC lacked", {"", "\xC3\xA9", NONE}, -1, 0},
        {"a dead key", {"BracketLeft", "Dead", NONE}, '[', 0x1A},
    };
    for (const KeyCase& c : cases) {
        const auto press = browser_bios_key_for(c.key);
        if (c.character < 0) {
            EXPECT_FALSE(press.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(press.has_value()) << c.name;
        EXPECT_EQ(press->character, c.character) << c.name;
        EXPECT_EQ(press->scan_code, c.scan) << c.name;
    }
}

TEST(BrowserKeys, HotkeysTheProgramNeverSees) {
    struct Case {
        const char* name;
        BrowserKey key;
        PlayerAction hotkey;
    };
    const std::vector<Case> cases = {
        {"Ctrl+F11", {"F11", "F11", CTRL}, PlayerAction::slower},
        {"Ctrl+F12", {"F12", "F12", CTRL}, PlayerAction::faster},
        {"Alt+F12", {"F12", "F12", ALT}, PlayerAction::fast_forward},
        {"Pause", {"Pause", "Pause", NONE}, PlayerAction::pause},
        {"Alt+Pause", {"Pause", "Pause", ALT}, PlayerAction::pause},
        {"Ctrl+Pause is Break", {"Pause", "Cancel", CTRL}, PlayerAction::none},
        {"Alt+Enter", {"Enter", "Enter", ALT}, PlayerAction::fullscreen},
        {"Alt+keypad Enter", {"NumpadEnter", "Enter", ALT}, PlayerAction::fullscreen},
        {"Enter", {"Enter", "Enter", NONE}, PlayerAction::none},
        {"Ctrl+F10", {"F10", "F10", CTRL}, PlayerAction::release_mouse},
        {"F10", {"F10", "F10", NONE}, PlayerAction::none},
        {"F11 is the browser's", {"F11", "F11", NONE}, PlayerAction::none},
        {"F12 is the browser's", {"F12", "F12", NONE}, PlayerAction::none},
        {"Ctrl+F5 is the browser's", {"F5", "F5", CTRL}, PlayerAction::none},
        {"with the Command key", {"F12", "F12", CTRL, true}, PlayerAction::none},
        {"Ctrl+C", {"KeyC", "c", CTRL}, PlayerAction::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(browser_hotkey_for(c.key), c.hotkey) << c.name;
    }
}

}  // namespace
}  // namespace zephyra

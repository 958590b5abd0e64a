// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard events against the (character, scan code) pairs of the PC
// BIOS, and the player's own hotkeys: each case is one keyboard event as the
// browser reports it (code, key, modifiers).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backends/browser/browser_keys.h"
#include "face/hotkeys.h"
#include "test_support.h"

namespace zephyra {
namespace {

using test::split;

constexpr KeyModifiers NONE{};
constexpr KeyModifiers SHIFT{.shift = true};
constexpr KeyModifiers CTRL{.ctrl = true};
constexpr KeyModifiers ALT{.alt = true};
constexpr KeyModifiers ALT_SHIFT{.shift = true, .alt = true};
constexpr KeyModifiers CTRL_ALT{.ctrl = true, .alt = true};
constexpr KeyModifiers CAPS{.caps_lock = true};
constexpr KeyModifiers CAPS_SHIFT{.shift = true, .caps_lock = true};
constexpr KeyModifiers NUM{.num_lock = true};
constexpr KeyModifiers NUM_SHIFT{.shift = true, .num_lock = true};

// One keyboard event and the BIOS (character, scan code) pair it should produce.
struct KeyCase {
    const char* name;
    BrowserKey key;
    int character;  // -1: the BIOS gives nothing
    // Checked only when character is 0 or more. Dropped rows carry 0 here, and that value is never
    // compared.
    int scan;
};

// Letters follow the layout's key value, but digits and punctuation follow the code's US position:
// AZERTY's Digit1 with "&" still gives '1'. Keys with no character give 0 with their scan code.
// Ctrl and Alt change both values, as with Ctrl+A giving 1 and Alt+1 giving scan 0x78.
TEST(BrowserKeys, BecomeBiosKeyPresses) {
    // Caps Lock with Shift cancels for letters ("Caps Lock Shift+y" gives 'y'). A keypad key with
    // Shift and no Num Lock still types its digit. Rows with a fourth BrowserKey field of true are
    // Command-key events, which the BIOS never sees.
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
        // A negative character means no press at all, so only the empty optional is checked.
        if (c.character < 0) {
            EXPECT_FALSE(press.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(press.has_value()) << c.name;
        EXPECT_EQ(press->character, c.character) << c.name;
        EXPECT_EQ(press->scan_code, c.scan) << c.name;
    }
}

// Player controls are matched by key position and modifiers: Alt+] still seeks forward when the
// layout puts '+' there. F11, F12 and Ctrl+F5 alone, Alt+Left, and Command-key events stay with
// the browser. Ctrl+Alt is left for typing, and Ctrl+Pause arrives as "Cancel" and stays Break.
TEST(BrowserKeys, HotkeysTheProgramNeverSees) {
    struct Case {
        const char* name;
        BrowserKey key;
        // PlayerAction::none where the event is not a player hotkey and goes on to the program or
        // the browser.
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
        {"Alt+[", {"BracketLeft", "[", ALT}, PlayerAction::seek_back},
        {"Alt+] on a layout with another character there",
         {"BracketRight", "+", ALT},
         PlayerAction::seek_forward},
        {"Alt+Shift+[", {"BracketLeft", "{", ALT_SHIFT}, PlayerAction::to_start},
        {"Alt+Shift+]", {"BracketRight", "}", ALT_SHIFT}, PlayerAction::to_replay_end},
        {"Alt+,", {"Comma", ",", ALT}, PlayerAction::step_back},
        {"Alt+.", {"Period", ".", ALT}, PlayerAction::step_forward},
        {"Alt+Shift+. is no step", {"Period", ">", ALT_SHIFT}, PlayerAction::none},
        {"Ctrl+Alt+[ (AltGr on some layouts) types",
         {"BracketLeft", "[", CTRL_ALT},
         PlayerAction::none},
        {"[ alone is the program's", {"BracketLeft", "[", NONE}, PlayerAction::none},
        {"Alt+Left is the browser's history", {"ArrowLeft", "ArrowLeft", ALT}, PlayerAction::none},
    };
    // EXPECT rather than ASSERT, so one failing row still lets every later row report.
    for (const Case& c : cases) {
        EXPECT_EQ(browser_hotkey_for(c.key), c.hotkey) << c.name;
    }
}

// The hotkey table's page column against the keys the page acts on: every
// combination a row names is a hotkey of the page asking for the row's action, and
// every hotkey the page takes, with any mix of Ctrl, Alt and Shift, has its row.

// Every key's place (KeyboardEvent.code) that the page has a name for.
std::vector<std::string> every_code() {
    // 29 named places. With the loops below the list holds 87 codes: 29 + 26 letters + 20 digit
    // and keypad digits + 12 function keys.
    std::vector<std::string> codes = {
        "Minus",     "Equal",       "BracketLeft", "BracketRight", "Backslash", "Semicolon",
        "Quote",     "Backquote",   "Comma",       "Period",       "Slash",     "Space",
        "Enter",     "NumpadEnter", "Escape",      "Backspace",    "Tab",       "Pause",
        "Home",      "End",         "PageUp",      "PageDown",     "ArrowUp",   "ArrowDown",
        "ArrowLeft", "ArrowRight",  "Insert",      "Delete",       "ScrollLock"};
    // Builds "KeyA" through "KeyZ", relying on 'A'..'Z' being contiguous.
    for (char c = 'A'; c <= 'Z'; ++c) {
        codes.push_back(std::string("Key") + c);
    }
    // Digit0..Digit9 and Numpad0..Numpad9 in one loop.
    for (int n = 0; n <= 9; ++n) {
        codes.push_back("Digit" + std::to_string(n));
        codes.push_back("Numpad" + std::to_string(n));
    }
    // F1..F12, so Ctrl+F11, Ctrl+F12 and Alt+F12 are among the combinations tried.
    for (int n = 1; n <= 12; ++n) {
        codes.push_back("F" + std::to_string(n));
    }
    return codes;
}

// "Alt+Shift+[" as the page's keyboard event.
BrowserKey page_key_named(std::string_view combination, std::string& code) {
    // "Alt+Shift+[" splits into {"Alt", "Shift", "["}. The last part is the key and every part
    // before it a modifier.
    const std::vector<std::string_view> parts = split(combination, "+");
    BrowserKey key;
    // Modifier words other than Ctrl, Alt or Shift set nothing. With a single part the loop does
    // not run and nothing is held.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        key.held.ctrl = key.held.ctrl || parts[i] == "Ctrl";
        key.held.alt = key.held.alt || parts[i] == "Alt";
        key.held.shift = key.held.shift || parts[i] == "Shift";
    }
    // Only these four symbols need a place name. Any other last part, such as "F12" or "Enter", is
    // taken as its own code.
    const std::map<std::string_view, std::string_view> places = {
        {"[", "BracketLeft"}, {"]", "BracketRight"}, {",", "Comma"}, {".", "Period"}};
    const auto place = places.find(parts.back());
    // Written into the caller's string rather than a local, so the text outlives this function
    // while the returned key is used.
    code = std::string(place == places.end() ? parts.back() : place->second);
    key.code = code;
    // The key value is the symbol as named, e.g. "[" for "Alt+[".
    key.key = parts.back();
    return key;
}

// Rows whose page column is empty name no page hotkey and are skipped.
TEST(BrowserKeys, EveryPageRowNamesHotkeysOfThePage) {
    for (const HotkeyRow& row : hotkey_table()) {
        if (row.page_keys.empty()) {
            continue;
        }
        // A page column can list several combinations separated by " or ", and each must map to
        // the row's action.
        for (const std::string_view combination : split(row.page_keys, " or ")) {
            // Declared per combination so the code text stays alive until the check on the next
            // line finishes.
            std::string code;
            EXPECT_EQ(browser_hotkey_for(page_key_named(combination, code)), row.action)
                << combination << " in '" << row.page_keys << "'";
        }
    }
}

// The reverse of the test above: every action a page event triggers must appear in some row's page
// column.
TEST(BrowserKeys, EveryHotkeyOfThePageHasARow) {
    // Keyed by action. emplace keeps the first row when two rows share an action, which is enough
    // for the contains check below.
    std::map<PlayerAction, std::string_view> documented;
    for (const HotkeyRow& row : hotkey_table()) {
        if (!row.page_keys.empty()) {
            documented.emplace(row.action, row.page_keys);
        }
    }
    // 87 codes times 8 modifier mixes gives 696 events tried.
    for (const std::string& code : every_code()) {
        // Bit 1 is Ctrl, bit 2 Alt, bit 4 Shift. For example, mix 6 is Alt+Shift and mix 7 all
        // three.
        for (int mix = 0; mix < 8; ++mix) {
            const KeyModifiers held{
                .shift = (mix & 4) != 0, .ctrl = (mix & 1) != 0, .alt = (mix & 2) != 0};
            // The key value repeats the code. That is a real key value for names like "F12" or
            // "Enter", though not for letters such as "KeyA".
            const PlayerAction hotkey = browser_hotkey_for(BrowserKey{code, code, held});
            // The failure message spells the combination in Ctrl, Alt, Shift order, e.g.
            // "Ctrl+Alt+KeyA".
            EXPECT_TRUE(hotkey == PlayerAction::none || documented.contains(hotkey))
                << ((mix & 1) != 0 ? "Ctrl+" : "") << ((mix & 2) != 0 ? "Alt+" : "")
                << ((mix & 4) != 0 ? "Shift+" : "") << code << " has no row in hotkey_table()";
        }
    }
}

}  // namespace
}  // namespace zephyra

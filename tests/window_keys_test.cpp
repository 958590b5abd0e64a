// SPDX-License-Identifier: GPL-2.0-or-later
// Host key presses against the (character, scan code) pairs of the PC BIOS, and
// the window's own hotkeys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "backends/window/window_keys.h"

namespace zephyra {
namespace {

// One row of the conversion table: a host keycode, its SDL modifier bits, and the character and
// scan code that window_bios_key_for must give for them. The name is printed only when a check
// fails, so the failing row can be found.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
    // A character of 0 is a real answer and differs from -1: the press exists but carries only a
    // scan code, as the cursor and function keys do.
    int character;  // -1: the BIOS gives nothing
    // Checked only when character is not negative; rows that expect no press leave it at 0.
    int scan;
};

// Each row goes through the same conversion. Shift, Caps Lock and Ctrl change the character
// (Ctrl+C gives 3, Ctrl+A gives 1, Ctrl+Enter gives 10), while for function keys the modifier
// changes the scan code instead: F1 expects 0x3B, Shift+F1 0x54, Ctrl+F1 0x5E and Alt+F1 0x68. Alt
// with a letter or digit keeps a scan code but has character 0.
TEST(WindowKeys, BecomeBiosKeyPresses) {
    // Caps Lock affects only letters, and Shift reverses it (Caps Lock with Shift+y gives 'y'). On
    // the keypad, Num Lock gives the digit unless Shift is held, and Shift without Num Lock also
    // gives the digit. Keypad 5 with Num Lock off, F11, a modifier pressed alone and a keycode
    // outside the PC's set all expect no press at all.
    const std::vector<KeyCase> cases = {
        {"a", SDLK_a, 0, 'a', 0x1E},
        {"Shift+a", SDLK_a, KMOD_LSHIFT, 'A', 0x1E},
        {"Caps Lock a", SDLK_a, KMOD_CAPS, 'A', 0x1E},
        {"Caps Lock Shift+y", SDLK_y, KMOD_CAPS | KMOD_RSHIFT, 'y', 0x15},
        {"Caps Lock leaves digits", SDLK_1, KMOD_CAPS, '1', 0x02},
        {"Shift+1", SDLK_1, KMOD_LSHIFT, '!', 0x02},
        {"Shift+=", SDLK_EQUALS, KMOD_LSHIFT, '+', 0x0D},
        {"minus", SDLK_MINUS, 0, '-', 0x0C},
        {"space", SDLK_SPACE, 0, ' ', 0x39},
        {"Enter", SDLK_RETURN, 0, 13, 0x1C},
        {"keypad Enter", SDLK_KP_ENTER, 0, 13, 0x1C},
        {"Esc", SDLK_ESCAPE, 0, 27, 0x01},
        {"Backspace", SDLK_BACKSPACE, 0, 8, 0x0E},
        {"Tab", SDLK_TAB, 0, 9, 0x0F},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, 0, 0x0F},
        {"Home", SDLK_HOME, 0, 0, 0x47},
        {"Up", SDLK_UP, 0, 0, 0x48},
        {"PgUp", SDLK_PAGEUP, 0, 0, 0x49},
        {"Left", SDLK_LEFT, 0, 0, 0x4B},
        {"Right", SDLK_RIGHT, 0, 0, 0x4D},
        {"End", SDLK_END, 0, 0, 0x4F},
        {"Down", SDLK_DOWN, 0, 0, 0x50},
        {"PgDn", SDLK_PAGEDOWN, 0, 0, 0x51},
        {"Shift+Up stays a cursor key", SDLK_UP, KMOD_LSHIFT, 0, 0x48},
        {"keypad 7, Num Lock off", SDLK_KP_7, 0, 0, 0x47},
        {"keypad 8, Num Lock off", SDLK_KP_8, 0, 0, 0x48},
        {"keypad 9, Num Lock off", SDLK_KP_9, 0, 0, 0x49},
        {"keypad 4, Num Lock off", SDLK_KP_4, 0, 0, 0x4B},
        {"keypad 6, Num Lock off", SDLK_KP_6, 0, 0, 0x4D},
        {"keypad 1, Num Lock off", SDLK_KP_1, 0, 0, 0x4F},
        {"keypad 2, Num Lock off", SDLK_KP_2, 0, 0, 0x50},
        {"keypad 3, Num Lock off", SDLK_KP_3, 0, 0, 0x51},
        {"keypad 5, Num Lock off", SDLK_KP_5, 0, -1, 0},
        {"keypad 8, Num Lock on", SDLK_KP_8, KMOD_NUM, '8', 0x48},
        {"keypad 8, Num Lock on, Shift", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, 0, 0x48},
        {"keypad 8, Shift", SDLK_KP_8, KMOD_LSHIFT, '8', 0x48},
        {"keypad minus", SDLK_KP_MINUS, 0, '-', 0x4A},
        {"keypad plus", SDLK_KP_PLUS, 0, '+', 0x4E},
        {"F1", SDLK_F1, 0, 0, 0x3B},
        {"F10", SDLK_F10, 0, 0, 0x44},
        {"Shift+F1", SDLK_F1, KMOD_LSHIFT, 0, 0x54},
        {"Shift+F10", SDLK_F10, KMOD_RSHIFT, 0, 0x5D},
        {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, 0, 0x5E},
        {"Alt+F1", SDLK_F1, KMOD_LALT, 0, 0x68},
        {"F11 unknown to the BIOS", SDLK_F11, 0, -1, 0},
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, 3, 0x2E},
        {"Ctrl+Break", SDLK_PAUSE, KMOD_RCTRL, 3, 0},
        {"Ctrl+A", SDLK_a, KMOD_LCTRL, 1, 0x1E},
        {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, 10, 0x1C},
        {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, 0, 0x73},
        {"Alt+x", SDLK_x, KMOD_LALT, 0, 0x2D},
        {"Alt+1", SDLK_1, KMOD_LALT, 0, 0x78},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, -1, 0},
        {"a layout's own letter symbol", SDLK_q, 0, 'q', 0x10},
        {"a symbol the PC lacked", 0xE9, 0, -1, 0},
    };
    // Each row builds its own WindowKey and is converted on its own, so nothing carries over from
    // one row to the next.
    for (const KeyCase& c : cases) {
        const auto press = window_bios_key_for(WindowKey{c.key, c.modifiers});
        // A negative character marks a row whose conversion must return an empty optional;
        // continue skips the field checks, which need a value.
        if (c.character < 0) {
            EXPECT_FALSE(press.has_value()) << c.name;
            continue;
        }
        // ASSERT rather than EXPECT: without a value the dereferences below would be invalid, so
        // the test stops at that row.
        ASSERT_TRUE(press.has_value()) << c.name;
        EXPECT_EQ(press->character, c.character) << c.name;
        EXPECT_EQ(press->scan_code, c.scan) << c.name;
    }
}

// window_hotkey_for decides which presses the window keeps for itself as player actions;
// PlayerAction::none means the press goes on to the program. Most hotkeys are paired with the same
// key unmodified, or with one modifier too many, to show that the exact set of modifiers decides:
// Alt+G exports a GIF but Alt+Shift+G is the program's, and Alt+Left seeks but Ctrl+Alt+Left is
// none.
TEST(WindowKeys, HotkeysTheProgramNeverSees) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        std::uint16_t modifiers;
        PlayerAction hotkey;
    };
    // Pause and Alt+Pause both pause, but Ctrl+Pause is none because the key conversion turns it
    // into Break (character 3). Ctrl+C is none for the same reason, and Ctrl+O is matched by the
    // layout's letter keycode, not by a position.
    const std::vector<Case> cases = {
        {"Ctrl+F11", SDLK_F11, KMOD_LCTRL, PlayerAction::slower},
        {"Ctrl+F12", SDLK_F12, KMOD_RCTRL, PlayerAction::faster},
        {"Alt+F12", SDLK_F12, KMOD_LALT, PlayerAction::fast_forward},
        {"Pause", SDLK_PAUSE, 0, PlayerAction::pause},
        {"Alt+Pause", SDLK_PAUSE, KMOD_LALT, PlayerAction::pause},
        {"Ctrl+Pause is Break", SDLK_PAUSE, KMOD_LCTRL, PlayerAction::none},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, PlayerAction::fullscreen},
        {"Enter", SDLK_RETURN, 0, PlayerAction::none},
        {"Ctrl+F5", SDLK_F5, KMOD_LCTRL, PlayerAction::screenshot},
        {"F5", SDLK_F5, 0, PlayerAction::none},
        {"Ctrl+F10", SDLK_F10, KMOD_LCTRL, PlayerAction::release_mouse},
        {"F10", SDLK_F10, 0, PlayerAction::none},
        {"F12 alone: the list of keys", SDLK_F12, 0, PlayerAction::help},
        {"Ctrl+O, by the letter of the desktop's layout", SDLK_o, KMOD_LCTRL,
         PlayerAction::open_replay},
        {"Ctrl+F4", SDLK_F4, KMOD_RCTRL, PlayerAction::start_screen},
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, PlayerAction::none},
        {"Alt+I: the clip's start", SDLK_i, KMOD_LALT, PlayerAction::clip_start},
        {"Alt+O: its end", SDLK_o, KMOD_RALT, PlayerAction::clip_end},
        {"Alt+C: no clip", SDLK_c, KMOD_LALT, PlayerAction::clip_clear},
        {"Alt+G: the clip as GIF", SDLK_g, KMOD_LALT, PlayerAction::export_gif},
        {"Alt+M: the clip as MP4", SDLK_m, KMOD_LALT, PlayerAction::export_mp4},
        {"I alone is the program's", SDLK_i, 0, PlayerAction::none},
        {"Alt+Shift+G is the program's", SDLK_g, KMOD_LALT | KMOD_LSHIFT, PlayerAction::none},
        {"Alt+Left", SDLK_LEFT, KMOD_LALT, PlayerAction::seek_back},
        {"Alt+Right", SDLK_RIGHT, KMOD_RALT, PlayerAction::seek_forward},
        {"Alt+Home", SDLK_HOME, KMOD_LALT, PlayerAction::to_start},
        {"Alt+End", SDLK_END, KMOD_LALT, PlayerAction::to_replay_end},
        {"Alt+comma", SDLK_COMMA, KMOD_LALT, PlayerAction::step_back},
        {"Alt+period", SDLK_PERIOD, KMOD_LALT, PlayerAction::step_forward},
        {"Left is the program's", SDLK_LEFT, 0, PlayerAction::none},
        {"Ctrl+Alt+Left is the desktop's", SDLK_LEFT, KMOD_LALT | KMOD_LCTRL, PlayerAction::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_hotkey_for(WindowKey{c.key, c.modifiers}), c.hotkey) << c.name;
    }
}

}  // namespace
}  // namespace zephyra

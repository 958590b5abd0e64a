// SPDX-License-Identifier: GPL-2.0-or-later
// The window names each key by its place on the PC keyboard; the BIOS's
// translation (bios_keys.h) and the hotkeys (face_keys.h) go on from there.
// SDL's key symbols follow the desktop's layout: a letter key is named by the
// letter the layout puts on it, other printable keys by the character they type
// unshifted.
#include "backends/window/window_keys.h"

#include <SDL.h>

#include <array>

#include "face/face_keys.h"

namespace zephyra {

namespace {

struct NamedKey {
    SDL_Keycode key;
    PcKey pc_key;
    std::uint8_t value;
};

// The keys that are not printable characters.
constexpr std::array<NamedKey, 44> NAMED_KEYS = {{
    {SDLK_F1, PcKey::function, 1},
    {SDLK_F2, PcKey::function, 2},
    {SDLK_F3, PcKey::function, 3},
    {SDLK_F4, PcKey::function, 4},
    {SDLK_F5, PcKey::function, 5},
    {SDLK_F6, PcKey::function, 6},
    {SDLK_F7, PcKey::function, 7},
    {SDLK_F8, PcKey::function, 8},
    {SDLK_F9, PcKey::function, 9},
    {SDLK_F10, PcKey::function, 10},
    {SDLK_F11, PcKey::function, 11},
    {SDLK_F12, PcKey::function, 12},
    {SDLK_RETURN, PcKey::enter, 0},
    {SDLK_ESCAPE, PcKey::escape, 0},
    {SDLK_BACKSPACE, PcKey::backspace, 0},
    {SDLK_TAB, PcKey::tab, 0},
    {SDLK_PAUSE, PcKey::pause, 0},
    {SDLK_SCROLLLOCK, PcKey::scroll_lock, 0},
    {SDLK_HOME, PcKey::home, 0},
    {SDLK_UP, PcKey::up, 0},
    {SDLK_PAGEUP, PcKey::page_up, 0},
    {SDLK_LEFT, PcKey::left, 0},
    {SDLK_RIGHT, PcKey::right, 0},
    {SDLK_END, PcKey::end, 0},
    {SDLK_DOWN, PcKey::down, 0},
    {SDLK_PAGEDOWN, PcKey::page_down, 0},
    {SDLK_INSERT, PcKey::insert, 0},
    {SDLK_DELETE, PcKey::del, 0},
    {SDLK_KP_0, PcKey::keypad_digit, 0},
    {SDLK_KP_1, PcKey::keypad_digit, 1},
    {SDLK_KP_2, PcKey::keypad_digit, 2},
    {SDLK_KP_3, PcKey::keypad_digit, 3},
    {SDLK_KP_4, PcKey::keypad_digit, 4},
    {SDLK_KP_5, PcKey::keypad_digit, 5},
    {SDLK_KP_6, PcKey::keypad_digit, 6},
    {SDLK_KP_7, PcKey::keypad_digit, 7},
    {SDLK_KP_8, PcKey::keypad_digit, 8},
    {SDLK_KP_9, PcKey::keypad_digit, 9},
    {SDLK_KP_PERIOD, PcKey::keypad_point, 0},
    {SDLK_KP_DIVIDE, PcKey::keypad_divide, 0},
    {SDLK_KP_MULTIPLY, PcKey::keypad_multiply, 0},
    {SDLK_KP_MINUS, PcKey::keypad_minus, 0},
    {SDLK_KP_PLUS, PcKey::keypad_plus, 0},
    {SDLK_KP_ENTER, PcKey::keypad_enter, 0},
}};

bool held(const WindowKey& key, std::uint16_t mask) { return (key.modifiers & mask) != 0; }

}  // namespace

PcKeyStroke window_key_stroke(const WindowKey& key) {
    PcKeyStroke stroke;
    stroke.held = KeyModifiers{held(key, KMOD_SHIFT), held(key, KMOD_CTRL), held(key, KMOD_ALT),
                               held(key, KMOD_CAPS), held(key, KMOD_NUM)};
    if (key.key_code >= 0x20 && key.key_code <= 0x7E) {
        stroke.key = PcKey::character;
        stroke.value = static_cast<std::uint8_t>(key.key_code);
        return stroke;
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.key == key.key_code) {
            stroke.key = named.pc_key;
            stroke.value = named.value;
            break;
        }
    }
    return stroke;
}

PlayerAction window_hotkey_for(const WindowKey& key) {
    return face_hotkey_for(window_key_stroke(key), FaceKind::window);
}

std::optional<KeyPress> window_bios_key_for(const WindowKey& key) {
    return bios_key_press(window_key_stroke(key));
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/hotkeys.h"

#include <array>

namespace zephyra {

namespace {

constexpr std::array HOTKEYS = {
    HotkeyRow{"Ctrl+F11", "Ctrl+F11",
              "slower, one step of the scale 1, 2, 3, 5, 8, 12, 20, 30, 50, 80, 120, 200, 300, "
              "500, 1000, 2000 passes a second, full speed",
              PlayerAction::slower},
    HotkeyRow{"Ctrl+F12", "Ctrl+F12", "faster, one step of the same scale", PlayerAction::faster},
    HotkeyRow{"Alt+F12", "Alt+F12", "fast forward: full speed while held",
              PlayerAction::fast_forward},
    HotkeyRow{"Pause or Alt+Pause", "Pause or Alt+Pause",
              "pause and resume (the tone is silent while paused)", PlayerAction::pause},
    HotkeyRow{"Alt+Enter", "Alt+Enter", "fullscreen on and off", PlayerAction::fullscreen},
    HotkeyRow{
        "Ctrl+F5", "",
        "screenshot: demo-pass-1234.png (the replay's name and the pass) in the Pictures folder",
        PlayerAction::screenshot},
    HotkeyRow{"Ctrl+F10", "Ctrl+F10", "release the mouse", PlayerAction::release_mouse},
    HotkeyRow{"Alt+Left", "Alt+[", "seek back ten seconds of playing at the current speed",
              PlayerAction::seek_back},
    HotkeyRow{"Alt+Right", "Alt+]", "seek on ten seconds of playing at the current speed",
              PlayerAction::seek_forward},
    HotkeyRow{"Alt+Home", "Alt+Shift+[", "back to the first pass (at the end: play again)",
              PlayerAction::to_start},
    HotkeyRow{"Alt+End", "Alt+Shift+]", "on to the end of the replay", PlayerAction::to_replay_end},
    HotkeyRow{"Alt+PageUp", "Alt+PageUp",
              "back to the start of the chapter (at its start: of the chapter before)",
              PlayerAction::previous_chapter},
    HotkeyRow{"Alt+PageDown", "Alt+PageDown", "on to the next chapter", PlayerAction::next_chapter},
    HotkeyRow{"Alt+,", "Alt+,", "one pass back, while paused", PlayerAction::step_back},
    HotkeyRow{"Alt+.", "Alt+.", "one pass on, while paused", PlayerAction::step_forward},
    HotkeyRow{"Alt+L", "", "loop: play again from the start at the end, on and off",
              PlayerAction::loop},
    HotkeyRow{"Alt+Up", "", "louder (kept for the next session)", PlayerAction::volume_up},
    HotkeyRow{"Alt+Down", "", "softer", PlayerAction::volume_down},
    HotkeyRow{"Alt+F11", "", "sound off and on again", PlayerAction::mute},
    HotkeyRow{"Ctrl+O", "", "open another replay (this one ends, as when the window is closed)",
              PlayerAction::open_replay},
    HotkeyRow{"Ctrl+F4", "", "this replay ends and the start screen shows",
              PlayerAction::start_screen},
    HotkeyRow{"F12", "", "this list of keys over the picture (any key or click closes it)",
              PlayerAction::help},
    HotkeyRow{"Alt+I", "",
              "the clip to share starts at the pass in view (or: right click on the timeline)",
              PlayerAction::clip_start},
    HotkeyRow{"Alt+O", "", "the clip ends at the pass in view (or: a second right click)",
              PlayerAction::clip_end},
    HotkeyRow{"Alt+C", "", "clear the clip's marks", PlayerAction::clip_clear},
    HotkeyRow{"Alt+G", "",
              "export the clip as GIF beside the replay (or in the Videos folder), playing on",
              PlayerAction::export_gif},
    HotkeyRow{"Alt+M", "", "export the clip as MP4 video, with its sound, in the same way",
              PlayerAction::export_mp4},
};

}  // namespace

std::span<const HotkeyRow> hotkey_table() { return HOTKEYS; }

std::string_view hotkey_keys(const HotkeyRow& row, FaceKind face) {
    return face == FaceKind::window ? row.keys : row.page_keys;
}

std::string_view first_hotkey_for(PlayerAction action, FaceKind face) {
    for (const HotkeyRow& row : HOTKEYS) {
        if (row.action == action) {
            const std::string_view keys = hotkey_keys(row, face);
            return keys.substr(0, keys.find(HOTKEY_ALTERNATIVES));
        }
    }
    return {};
}

bool hotkey_repeats(PlayerAction action) {
    switch (action) {
        case PlayerAction::slower:
        case PlayerAction::faster:
        case PlayerAction::seek_back:
        case PlayerAction::seek_forward:
        case PlayerAction::step_back:
        case PlayerAction::step_forward:
        case PlayerAction::volume_up:
        case PlayerAction::volume_down: return true;
        default: return false;
    }
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What a person can ask of the player, whichever face they use: each face maps
// its own keys, clicks and buttons onto these actions (the window's keys in
// backends/window/window_keys.h, the page's in backends/browser/browser_keys.h)
// and hands them to player_act.
#pragma once

#include <cstdint>

namespace zephyra {

enum class PlayerAction : std::uint8_t {
    none,
    slower,         // one step down the speed scale
    faster,         // one step up
    fast_forward,   // full speed while the key is held
    pause,          // pause or resume
    fullscreen,     // the face's: fullscreen on or off
    screenshot,     // the face's: the picture saved as a file
    release_mouse,  // the face's: the mouse let go
    seek_back,      // ten seconds of playing back
    seek_forward,   // ten seconds on
    to_start,       // to the first pass (at the end: play again)
    to_replay_end,  // to where the replay ends
    step_back,      // one pass back, while paused
    step_forward,   // one pass on, while paused
    stop_seek,      // a seek under way stops where it stands and holds there
    // To the start of the chapter in view (from its start, of the one before).
    previous_chapter,
    // To the start of the next chapter.
    next_chapter,
    volume_up,     // the face's: the tone louder
    volume_down,   // the face's: softer
    mute,          // the face's: the tone silent, or heard again
    help,          // the face's: the list of its keys shown over the picture
    open_replay,   // the face's: the run ends and another replay is chosen
    start_screen,  // the face's: the run ends and the start screen shows
    clip_start,    // the face's: the clip to share starts at the pass in view
    clip_end,      // the face's: ... and ends there
    clip_clear,    // the face's: no clip marked
    export_gif,    // the face's: the marked clip exported as a GIF, beside the replay
    export_mp4,    // the face's: ... as an MP4 video
    loop,          // playing again from the start at the end, on or off (the face says which)
};

}  // namespace zephyra

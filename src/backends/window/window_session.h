// SPDX-License-Identifier: GPL-2.0-or-later
// The window back end's own state, shared by its files: the host record and its
// start and end (window_host.cpp), the host's events (window_events.cpp) and the
// presentation (window_present.cpp). One record, set up afresh whenever the
// window opens. The pace, the seeks and the end of the run are the player's
// (player/player.h); the window is one of its faces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "backends/window/window_controls.h"
#include "backends/window/window_display.h"
#include "backends/window/window_host.h"
#include "player/pace.h"
#include "view/pointer_motion.h"

namespace zephyra {

// The strip as last drawn and as the last refresh made it, to tell whether it
// changed since (the picture's own are the face layer's: face/face_picture.h).
struct Shown {
    TimelineView timeline{};
    TimelineView made{};
    bool valid = false;  // false: show at the next chance whatever the picture
};

struct WindowSession {
    bool video_ready = false;     // the host's video is initialised
    bool in_host = false;         // handling host events: the driver's queries must not recurse
    bool captured = false;        // the mouse belongs to the window
    std::uint16_t swallowed = 0;  // buttons whose press captured the mouse; their release too
    MotionRemainder remainder{};
    std::string title;  // as last set
    std::string note;   // the session's note (show_note)
    Shown shown{};
    PaceTime timeline_until{};  // after a control the timeline shows until then
    bool pointer_over = false;  // the desktop's pointer rests over the window
    // A passing message in the strip (a screenshot saved), until then.
    std::string message;
    PaceTime message_until{};
    // The title without the pass as last set, and when the title was set.
    std::string title_state;
    PaceTime title_set{};
    // The program waits for the answer to its stop prompt (the only wait for a
    // key while a replay plays), until the next pass.
    bool stop_prompt = false;
    // While a seek runs, when the strip last showed how far it had got.
    PaceTime progress_shown{};
    // The list of keys lies over the picture until any key or click.
    bool help_shown = false;
    // The strip's button under the desktop's pointer (its tooltip shows).
    std::optional<StripControl> hovered_control;
};

extern WindowSession window_session;

// What outlasts a run in the window: several runs can follow one another in one
// open window (the start screen's, a replay dropped on the window).
struct WindowRuns {
    bool keep_between_runs = false;         // more runs may follow: a run's end keeps the window
    bool kept_open = false;                 // the window was kept open at the end of the last run
    std::optional<std::string> dropped;     // a replay dropped on the window, to play next
    AfterRun after = AfterRun::replay_end;  // what the person asked to follow the run
    bool closed = false;                    // the person closed the window (or the desktop quit)
};

extern WindowRuns window_runs;

// Opens the window between runs (for the start screen), or keeps it open; the
// next run takes it as a fresh one. False when it cannot be opened (no display:
// said on standard error).
bool window_open_between_runs();

// Marks the time spent handling host events: the driver's queries made meanwhile
// must not pump the queue again.
struct HostEventsGuard {
    HostEventsGuard() { window_session.in_host = true; }
    ~HostEventsGuard() { window_session.in_host = false; }
    HostEventsGuard(const HostEventsGuard&) = delete;
    HostEventsGuard& operator=(const HostEventsGuard&) = delete;
};

}  // namespace zephyra

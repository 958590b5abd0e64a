// SPDX-License-Identifier: GPL-2.0-or-later
// The window back end's own state, shared by its files: the host record and its
// start and end (window_host.cpp), the host's events (window_events.cpp), the
// pace (window_pacing.cpp) and the presentation (window_present.cpp). One record,
// set up afresh whenever the window opens.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "backends/window/window_display.h"
#include "backends/window/window_keys.h"
#include "platform/adapter_memory.h"
#include "platform/mouse_driver.h"
#include "player/pace.h"
#include "view/pointer_motion.h"

namespace zephyra {

// What was last presented, to tell whether the picture changed since.
struct Shown {
    std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> memory{};
    int colour = -1;
    bool cursor_shown = false;
    DriverCursor cursor{};
    std::int16_t pointer_x = 0;
    std::int16_t pointer_y = 0;
    TimelineView timeline{};
    bool valid = false;  // false: present at the next chance whatever the picture
};

struct WindowSession {
    bool video_ready = false;     // the host's video is initialised
    bool in_host = false;         // handling host events: the driver's queries must not recurse
    bool captured = false;        // the mouse belongs to the window
    std::uint16_t swallowed = 0;  // buttons whose press captured the mouse; their release too
    MotionRemainder remainder{};
    PaceState pace{};
    PaceTime last_present{};
    PaceTime last_pump{};
    std::string title;  // as last set
    std::string note;   // the session's note (show_note)
    Shown shown{};

    // The player (window_player.cpp).
    PaceTime timeline_until{};        // after a control the timeline shows until then
    bool pointer_over = false;        // the desktop's pointer rests over the window
    std::uint64_t furthest_pass = 0;  // the furthest pass this session has shown
    bool ended = false;               // the run is over; its last picture stays
    bool quit_asked = false;          // Esc or Enter at the end
    bool closed = false;              // the window was closed
};

extern WindowSession window_session;

// Marks the time spent handling host events: the driver's queries made meanwhile
// must not pump the queue again.
struct HostEventsGuard {
    HostEventsGuard() { window_session.in_host = true; }
    ~HostEventsGuard() { window_session.in_host = false; }
    HostEventsGuard(const HostEventsGuard&) = delete;
    HostEventsGuard& operator=(const HostEventsGuard&) = delete;
};

// Presentation (window_present.cpp).
void present();
void present_if_changed();
bool picture_stale();
PaceClock::duration frame_interval();
bool present_due(PaceTime now);
void update_title();

// Host events (window_events.cpp).
void pump_events();
void wait_events(int wait_ms);
void release_mouse();

// The player (window_player.cpp).
// A control was used: the timeline shows for a few seconds.
void show_controls();
// A player key: a seek back throws RunRestart.
void act_on_player_key(Hotkey hotkey);
// A click on the timeline at this share of its bar.
void seek_on_timeline(double share);
// Where a seek stands, checked at every look and every pass: when it has just
// reached its pass, that pass is shown and the player holds or plays on as asked.
enum class SeekState : std::uint8_t { none, under_way, arrived };
SeekState check_seek();
// What the timeline shows now.
TimelineView timeline_now();
// The run is over: keeps the picture until the person is done with it.
void hold_at_end(int exit_status);

// Pace (window_pacing.cpp): feeds the machine and keeps the title in step.
void feed_pace(PaceInput input);
// After a pass: waits while paused, then until the next pass is due, presenting a
// changed picture meanwhile.
void keep_pace();
// Waits while paused (or until a seek forward asks the run to go on).
void wait_while_paused();

}  // namespace zephyra

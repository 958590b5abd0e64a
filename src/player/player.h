// SPDX-License-Identifier: GPL-2.0-or-later
// The player: one for every face. A face (the window, the page) is a back end of
// the seam (host/host.h) whose procedures hand the player their work: after each
// pass the player keeps the pace and shows the picture when it changed; while
// paused, or when the program waits for live input, it lets the face sleep on its
// host's events; it moves about in the run (seeks and steps); at the end of the
// run it keeps the last picture until the person is done with it. The face only
// binds its library: it shows the picture, takes its host's events and maps them
// onto player actions (actions.h) and live input (platform/live_input.h).
//
// What a run shows after pass N depends only on the replay, the options, the
// scripted input and the live input with the look at which it arrived; so a seek
// back goes on from the nearest checkpoint at or before N (or computes the run
// again from its start), unseen and at full speed, up to pass N, and a seek
// forward runs ahead unseen from where it stands (or from a checkpoint further
// on). Either way the picture, the tone and every value the program holds are
// then exactly those of a straight run stopped after N passes.
//
// The face's events arrive while the player has it take them (Face::take_events),
// deep inside a pass or a wait; what they ask of the run (a seek, an end) is made
// when the face returns, in the run's own course (after_turn), so that a face
// whose events come through callbacks (the page) never has to unwind the run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/host_settings.h"
#include "host/seek.h"
#include "player/actions.h"
#include "player/idle_squeeze.h"
#include "player/pace.h"
#include "shared/chapters.h"

namespace zephyra {

inline constexpr PaceClock::duration NEVER_AT_LOOKS = PaceClock::duration::max();

// A face's procedures for the player. What a face shows is made once and
// handed on: `refresh` makes it (face/face_picture.h makes the picture) and
// says whether it differs from what is shown, and `show` shows what the last
// refresh made; the player always refreshes right before it shows.
struct Face {
    // Makes what the face shows as it stands now (the picture, the pointer, the
    // timeline) and says whether it differs from what the face shows.
    bool (*refresh)();
    // Shows what the last refresh made.
    void (*show)();
    // Takes the host's events; sleeps until one comes or `wait` has passed (zero:
    // only what is there).
    void (*take_events)(PaceClock::duration wait);
    // The pace, the pause, a seek or the end of the run changed: the face shows
    // it (title, bar) and holds its sound while paused or seeking.
    void (*show_state)();
    // The face's own actions (fullscreen, screenshot, letting go of the mouse).
    void (*act)(PlayerAction action);
    // The shortest time between two pictures (the display's refresh).
    PaceClock::duration (*frame_interval)();
    // Looks for input take the host's events at most this often; NEVER_AT_LOOKS:
    // only where the player waits (where reading the clock at every look costs
    // more than the pass itself).
    PaceClock::duration poll_interval;
    // A pass due sooner than this runs at once (timers that short are not kept).
    PaceClock::duration shortest_wait;
    // After a Ctrl-C the run's last picture stays (no process ends with it).
    bool holds_after_interrupt;
    // While a seek runs ahead unseen the face takes its host's events this often.
    PaceClock::duration seek_turn = std::chrono::milliseconds(50);
};

struct PlayerState {
    const Face* face = nullptr;
    PaceState pace{};
    PaceTime last_shown{};
    PaceTime last_turn{};    // when the face last took its host's events
    PaceTime last_check{};   // flat out: when the face last looked whether it was out of date
    bool ended = false;      // the run is over; its last picture stays
    int end_status = 0;      // ... with this exit status
    bool dismissed = false;  // the person is done with the ended run (Esc, Enter)
    // What the face asked of the run, made when it returns (after_turn).
    std::optional<std::uint64_t> asked_seek;
    AfterSeek asked_after = AfterSeek::hold;
    std::optional<int> asked_end;     // end the run (or the held end) with this status
    bool asked_stop = false;          // stop the seek under way where it stands
    std::uint64_t furthest_pass = 0;  // the furthest pass this session has shown
    std::uint64_t replay_passes = 0;  // where the replay ends, 0: unknown
    std::vector<Chapter> chapters;    // the run's chapters (shared/chapters.h), as reckoned
    bool loop = false;  // play again from the start at the end (PlayerAction::loop switches it)
    // Playing holds at the first pass of each chapter after the first (a
    // presenter's walk-through); seeks run through them.
    bool pause_on_chapters = false;
    bool exit_at_end = false;  // the end closes the face at once
    IdleSqueeze idle{};        // still stretches past the idle limit (idle_squeeze.h)
};

extern PlayerState player_state;

// A face starts a session as the settings ask: its pace (PACE_MAX: flat out),
// the replay's length, looping, and whether the end closes the face.
void start_player(const Face& face, const HostSettings& settings);

// A run (or a run computed again) enters the graphics mode: it is not over.
void player_run_entered();

// The seam's procedures, as every face has them.
void player_poll();                  // a look for input
void player_wait_for_input();        // the program waits for live input
void player_after_pass();            // a pass is done: the picture and the pace
void player_end_of_run(int status);  // the run is over: keep its picture

// Where "on to the end of the replay" goes from `pass`: the end of the
// replay's own events (`replay_passes`), after which auto-draw or live input
// runs on; nothing when that end is unknown (0) or the run stands at or past
// it, so that the action never goes back.
std::optional<std::uint64_t> replay_end_goal(std::uint64_t replay_passes, std::uint64_t pass);

// An action of the person's (a hotkey, a button, a click).
void player_act(PlayerAction action);
// An input of the pace machine's (the fast-forward key let go, focus lost).
void player_feed(PaceInput input);
// Passes a second (PACE_MAX: flat out), counted from now.
void player_set_speed(std::uint32_t passes_per_second);
// Pause (true) or play.
void player_pause(bool paused);
// A seek to `passes`, made when the face returns; it replaces a seek under way.
void player_ask_seek(std::uint64_t passes, AfterSeek after);
// The pass the person sees or is about to see: where the seek asked for or under
// way goes, else where the run stands. Quick presses of a seek key add up.
std::uint64_t player_pass_in_view();
// Whether a seek is under way or asked for.
bool seek_under_way_or_asked();
// What the seek asked for or under way does once it arrives; without one, the
// run holds or plays on now.
void player_after_seek(AfterSeek after);
// A seek to the first pass of chapter `number` (from 1), as player_ask_seek;
// false when the run has no such chapter.
bool player_ask_chapter(std::size_t number, AfterSeek after);
// Ends the run (or, once it is over, the player) with this status when the
// face returns: the window closed, another replay loaded.
void player_ask_end(int status);

// Where a seek stands, checked at every look and every pass: when it has just
// reached its pass, that pass is shown and the player holds or plays on.
enum class SeekProgress : std::uint8_t { none, under_way, arrived };
SeekProgress player_check_seek();

// Moves the run to `passes` finished passes now: back (or to a checkpoint on the
// way) by throwing RunRestart, forward by running ahead.
void seek_to(std::uint64_t passes, AfterSeek after);

}  // namespace zephyra

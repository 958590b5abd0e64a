// SPDX-License-Identifier: GPL-2.0-or-later
// The player's loop, shared by every face: after each pass it keeps the pace
// (the pace machine, pace.h) and sleeps on the face's events until the next pass
// is due, showing a changed picture as soon as the display's refresh allows;
// while paused it sleeps until something resumes play; while a seek runs ahead
// unseen it shows nothing and keeps no pace, but still lets the face take its
// events now and then, so that a long seek never makes the face stop answering.
// Nothing here ever spins.
#include <algorithm>

#include "host/program_end.h"
#include "host/run_hook.h"
#include "host/signals.h"
#include "player/idle_squeeze.h"
#include "player/player.h"

namespace zephyra {

PlayerState player_state;

namespace {

// Waiting for input, while paused and at the end wakes now and then even when
// nothing happens: it costs nothing measurable and keeps the player robust
// against a lost wake-up.
constexpr auto IDLE_WAIT = std::chrono::milliseconds(500);
// While a seek runs ahead the clock is read every so many passes, as reading it
// costs more than a pass, to give the face its turn (Face::seek_turn).
constexpr std::uint64_t SEEK_CLOCK_PASSES = 64;
constexpr std::uint64_t FLAT_OUT_CLOCK_PASSES = 16;

const Face& face() { return *player_state.face; }

// Shows what the face's last refresh made.
void show_refreshed() {
    player_state.furthest_pass = std::max(player_state.furthest_pass, passes_finished());
    face().show();
    player_state.last_shown = PaceClock::now();
}

void show_now() {
    face().refresh();
    show_refreshed();
}

void show_if_changed() {
    if (face().refresh()) {
        show_refreshed();
    }
}

// What the face asked for while it took its events, made now that the run has
// its own course back.
void after_turn() {
    // The request stays: the end of the run keeps no picture after it.
    if (player_state.asked_end && !player_state.ended) {
        end_program(*player_state.asked_end);
    }
    // A seek stops at the end of the pass that the run has just finished: it
    // has reached its pass, and holds there.
    if (player_state.asked_stop) {
        player_state.asked_stop = false;
        if (seek_under_way()) {
            seek_goal.passes = passes_finished();
            seek_goal.after = AfterSeek::hold;
        }
    }
    if (player_state.asked_seek) {
        const std::uint64_t passes = *player_state.asked_seek;
        player_state.asked_seek.reset();
        // An ended run goes no further: a seek past its end stays there.
        if (player_state.ended && passes > passes_finished()) {
            face().show_state();
            return;
        }
        player_state.ended = false;
        seek_to(passes, player_state.asked_after);
        face().show_state();
    }
}

void take_turn(PaceClock::duration wait) {
    face().take_events(wait);
    player_state.last_turn = PaceClock::now();
    after_turn();
}

void wait_while_paused() {
    while (player_state.pace.paused && !seek_under_way()) {
        show_if_changed();
        take_turn(IDLE_WAIT);
    }
}

// Flat out, the face still shows a changed picture, and takes its events, once
// per display refresh. The picture keeps its own clock: the looks for input take
// the face's events every millisecond (poll_interval), and a picture that waited
// for a quiet refresh between them would not be shown for as long as the run
// looks (fast forward held, full speed).
void turn_if_refresh_due(PaceTime now) {
    const PaceClock::duration refresh = face().frame_interval();
    if (now - player_state.last_check >= refresh) {
        player_state.last_check = now;
        show_if_changed();
    }
    if (now - player_state.last_turn >= refresh) {
        take_turn(PaceClock::duration::zero());
    }
}

// Until the next pass is due: shows a changed picture as soon as the refresh
// allows, and sleeps on the face's events in between. A flat-out pace is due at
// the earliest time there is, so it is compared, never subtracted from.
void wait_until_due() {
    for (;;) {
        if (seek_under_way()) {
            return;
        }
        const PaceTime now = PaceClock::now();
        const std::optional<PaceTime> due = next_pass_time(player_state.pace);
        if (!due) {
            wait_while_paused();
            continue;
        }
        if (*due <= now + face().shortest_wait) {
            turn_if_refresh_due(now);
            return;
        }
        PaceTime wake = *due;
        if (face().refresh()) {
            const PaceTime show_due = player_state.last_shown + face().frame_interval();
            if (now >= show_due) {
                show_refreshed();
                continue;
            }
            wake = std::min(wake, show_due);
        }
        take_turn(wake - now);
    }
}

// With pause_on_chapters, playing holds once the first pass of a chapter (after
// the one the run opens with) is done: the chapter's opening picture stays.
void hold_at_chapter_start() {
    const std::uint64_t pass = passes_finished();
    if (!player_state.pause_on_chapters || player_state.pace.paused || pass <= 1) {
        return;
    }
    for (const Chapter& chapter : player_state.chapters) {
        if (chapter.first_pass == pass) {
            player_pause(true);
            return;
        }
    }
}

void keep_face_alive_while_seeking() {
    if (passes_finished() % SEEK_CLOCK_PASSES == 0 &&
        PaceClock::now() - player_state.last_turn >= face().seek_turn) {
        face().show_state();
        take_turn(PaceClock::duration::zero());
    }
}

}  // namespace

void start_player(const Face& chosen, const HostSettings& settings) {
    const PaceTime now = PaceClock::now();
    player_state = PlayerState{};
    player_state.face = &chosen;
    player_state.pace = pace_start(settings.passes_per_second, now);
    player_state.last_turn = now;
    player_state.last_check = now;
    player_state.replay_passes = settings.replay_passes;
    player_state.chapters = settings.chapters;
    player_state.loop = settings.loop;
    player_state.exit_at_end = settings.exit_at_end;
    player_state.pause_on_chapters = settings.pause_on_chapters;
    player_state.idle = idle_squeeze_start(settings.idle_limit_ms);
}

void player_run_entered() {
    player_state.ended = false;
    player_state.dismissed = false;
    face().show_state();
    if (!seek_under_way()) {
        show_now();
    }
}

SeekProgress player_check_seek() {
    if (!seek_under_way()) {
        return SeekProgress::none;
    }
    const std::optional<AfterSeek> after = seek_reached();
    if (!after) {
        return SeekProgress::under_way;
    }
    pace_feed(player_state.pace, *after == AfterSeek::hold ? PaceInput::hold : PaceInput::play,
              PaceClock::now());
    face().show_state();
    show_now();
    return SeekProgress::arrived;
}

void player_poll() {
    switch (player_check_seek()) {
        case SeekProgress::under_way: return;
        // A seek to where no pass has run yet holds at the run's first look.
        case SeekProgress::arrived: wait_while_paused(); break;
        case SeekProgress::none: break;
    }
    if (face().poll_interval != NEVER_AT_LOOKS &&
        PaceClock::now() - player_state.last_turn >= face().poll_interval) {
        take_turn(PaceClock::duration::zero());
    }
}

void player_wait_for_input() {
    player_check_seek();
    show_if_changed();
    take_turn(IDLE_WAIT);
}

void player_after_pass() {
    if (player_check_seek() == SeekProgress::under_way) {
        keep_face_alive_while_seeking();
        // A seek stopped meanwhile has reached the pass just finished.
        if (player_check_seek() != SeekProgress::arrived) {
            return;
        }
    }
    hold_at_chapter_start();
    // Flat out, no pass waits for another: the clock is read only every few
    // passes, to give the face its turn once per display refresh.
    const std::optional<PaceTime> due = next_pass_time(player_state.pace);
    if (due && *due == PaceTime::min()) {
        if (passes_finished() % FLAT_OUT_CLOCK_PASSES == 0) {
            turn_if_refresh_due(PaceClock::now());
        }
        return;
    }
    const bool squeezed =
        idle_pass_beyond_limit(player_state.idle, player_state.pace.passes_per_second);
    pace_feed(player_state.pace, squeezed ? PaceInput::idle_pass : PaceInput::pass_done,
              PaceClock::now());
    wait_until_due();
}

void player_end_of_run(int status) {
    // A seek that ran past the end has arrived there.
    seek_stalled();
    const bool interrupted = status == EXIT_INTERRUPTED && !face().holds_after_interrupt;
    if (player_state.exit_at_end || player_state.asked_end || stop_signal_status() != 0 ||
        interrupted) {
        return;
    }
    if (player_state.loop) {
        seek_to(0, AfterSeek::play);
    }
    player_state.ended = true;
    player_state.end_status = status;
    player_state.dismissed = false;
    face().show_state();
    show_now();
    while (!player_state.dismissed && !player_state.asked_end) {
        show_if_changed();
        take_turn(IDLE_WAIT);
        if (stop_signal_status() != 0) {
            return;
        }
    }
}

}  // namespace zephyra

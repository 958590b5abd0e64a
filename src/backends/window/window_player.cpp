// SPDX-License-Identifier: GPL-2.0-or-later
// The player in the window: its keys, the timeline in the strip below the
// picture, seeks arriving, and the end of a run. Seeks themselves are the
// player's (player.h): a seek back computes the run again unseen, a seek forward
// runs ahead unseen; the window shows nothing and keeps no pace meanwhile, then
// shows the pass reached and holds or plays on as asked.
#include <algorithm>
#include <cstdio>
#include <string>

#include "backends/window/window_audio.h"
#include "backends/window/window_session.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "host/signals.h"
#include "player/player.h"

namespace zephyra {

namespace {

// How long the timeline stays after a control while playing.
constexpr auto TIMELINE_LINGER = std::chrono::seconds(3);
// Alt+Left and Alt+Right move by this much playing time.
constexpr std::uint64_t SEEK_SECONDS = 10;
constexpr int IDLE_WAIT_MS = 500;

AfterSeek keep_playing_or_holding() {
    return window_session.pace.paused ? AfterSeek::hold : AfterSeek::play;
}

// Passes in ten seconds of playing at the current speed (flat out: at the default
// pace, as there is no time to speak of).
std::uint64_t seek_step() {
    const std::uint32_t pace = window_session.pace.passes_per_second;
    return SEEK_SECONDS * (pace == PACE_MAX ? DEFAULT_PASSES_PER_SECOND : pace);
}

std::uint64_t timeline_length() {
    return std::max({host_settings().replay_passes, window_session.furthest_pass, passes_finished(),
                     std::uint64_t{1}});
}

std::string with_thousands(std::uint64_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

std::string timeline_text() {
    std::string text = "pass " + with_thousands(passes_finished());
    if (host_settings().replay_passes > 0) {
        text += " of " + with_thousands(host_settings().replay_passes) + " in the replay";
    }
    if (window_session.ended) {
        return text + " - the end: Alt+Home plays again, Esc quits";
    }
    return text + " - " + pace_label(window_session.pace);
}

void seek(std::uint64_t passes, AfterSeek after) {
    show_controls();
    window_session.ended = false;
    seek_to(passes, after);
}

}  // namespace

void show_controls() { window_session.timeline_until = PaceClock::now() + TIMELINE_LINGER; }

void act_on_player_key(Hotkey hotkey) {
    const std::uint64_t now = passes_finished();
    switch (hotkey) {
        case Hotkey::seek_back:
            seek(now > seek_step() ? now - seek_step() : 0, keep_playing_or_holding());
            return;
        case Hotkey::seek_forward:
            if (!window_session.ended) {
                seek(now + seek_step(), keep_playing_or_holding());
            }
            return;
        case Hotkey::to_start:
            seek(0, window_session.ended ? AfterSeek::play : keep_playing_or_holding());
            return;
        case Hotkey::to_replay_end:
            if (host_settings().replay_passes > 0) {
                seek(host_settings().replay_passes, keep_playing_or_holding());
            }
            return;
        case Hotkey::step_back:
            if (window_session.pace.paused && now > 0) {
                seek(now - 1, AfterSeek::hold);
            }
            return;
        case Hotkey::step_forward:
            if (window_session.pace.paused && !window_session.ended) {
                seek(now + 1, AfterSeek::hold);
            }
            return;
        default: return;
    }
}

void seek_on_timeline(double share) {
    const auto passes = static_cast<std::uint64_t>(share * static_cast<double>(timeline_length()));
    seek(passes, window_session.ended ? AfterSeek::hold : keep_playing_or_holding());
}

SeekState check_seek() {
    if (!seeking()) {
        return SeekState::none;
    }
    const std::optional<AfterSeek> after = seek_reached();
    if (!after) {
        return SeekState::under_way;
    }
    feed_pace(*after == AfterSeek::hold ? PaceInput::hold : PaceInput::play);
    show_controls();
    window_session.shown.valid = false;
    present();
    return SeekState::arrived;
}

TimelineView timeline_now() {
    window_session.furthest_pass = std::max(window_session.furthest_pass, passes_finished());
    // In fullscreen the pointer is always over the window: there it shows the
    // strip by moving (on_motion), as a control does.
    const bool pointer_rests =
        window_session.pointer_over && !window_session.captured && !display_is_fullscreen();
    const bool shown = window_session.pace.paused || window_session.ended || pointer_rests ||
                       PaceClock::now() < window_session.timeline_until;
    if (!shown) {
        return TimelineView{};
    }
    return TimelineView{true, passes_finished(), timeline_length(), host_settings().replay_passes,
                        timeline_text()};
}

void hold_at_end(int exit_status) {
    // A seek that ran past the end has arrived there.
    seek_stalled();
    const HostSettings& settings = host_settings();
    if (settings.exit_at_end || window_session.closed || stop_signal_status() != 0 ||
        exit_status == EXIT_INTERRUPTED || !display_is_open()) {
        return;
    }
    if (settings.loop) {
        seek(0, AfterSeek::play);
    }
    window_session.ended = true;
    window_session.quit_asked = false;
    audio_tone(false, 0);
    update_title();
    while (!window_session.quit_asked && !window_session.closed) {
        present_if_changed();
        wait_events(IDLE_WAIT_MS);
        if (stop_signal_status() != 0) {
            return;
        }
    }
}

}  // namespace zephyra

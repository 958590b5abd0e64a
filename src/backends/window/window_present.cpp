// SPDX-License-Identifier: GPL-2.0-or-later
// Presenting the picture: the window shows the frame buffer in its colour with the
// driver's cursor over it, and the player's timeline in the strip below. A
// picture is presented only when it differs from what was last shown, and at
// most once per display refresh (the player decides when). While a seek runs
// ahead unseen, the strip alone is drawn again now and then, over the picture
// last shown, to show how far it has got.
#include "backends/window/window_present.h"

#include <algorithm>
#include <string>
#include <utility>

#include "backends/window/window_audio.h"
#include "backends/window/window_display.h"
#include "backends/window/window_session.h"
#include "backends/window/window_strip.h"
#include "host/host_settings.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "player/player.h"

namespace zephyra {

namespace {

// How long the timeline stays after a control while playing, and a message in it.
constexpr auto TIMELINE_LINGER = std::chrono::seconds(3);
// The title names the pass; while it moves, the title follows this often.
constexpr auto TITLE_PASS_INTERVAL = std::chrono::milliseconds(250);
// While a seek runs, the strip shows how far it has got this often: each time
// costs the seek a picture's copy.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);

bool timeline_moved(const TimelineView& shown, const TimelineView& now) {
    return shown.shown != now.shown || shown.passes != now.passes || shown.length != now.length ||
           shown.text.left != now.text.left || shown.text.right != now.text.right ||
           shown.hover_pass != now.hover_pass;
}

std::optional<std::uint64_t> seek_under_way() {
    return seeking() ? seek_goal.passes : std::nullopt;
}

std::string_view passing_message() {
    return PaceClock::now() < window_session.message_until
               ? std::string_view(window_session.message)
               : std::string_view();
}

StripText timeline_text() {
    const std::string pace = strip_pace_label(player.pace);
    return strip_text(StripFacts{
        .pass = passes_finished(),
        .replay_passes = player.replay_passes,
        .seek_goal = seek_under_way(),
        .ended = player.ended,
        .esc_returns = window_runs.keep_between_runs,
        .pace = pace,
        .captured = window_session.captured,
        .message = passing_message(),
    });
}

// The bar's length: the run's timeline, and while a seek runs ahead, as far as
// it goes, so that the bar fills as the seek gets there.
std::uint64_t bar_length() { return std::max(timeline_length(), seek_under_way().value_or(0)); }

// What the timeline shows now: while paused, at the end, while a seek runs,
// while the desktop's pointer rests over the window with the mouse free, and for
// a while after any control.
TimelineView timeline_now() {
    // In fullscreen the pointer is always over the window: there it shows the
    // strip by moving (window_events.cpp), as a control does.
    const bool pointer_rests =
        window_session.pointer_over && !window_session.captured && !display_is_fullscreen();
    const bool shown = player.pace.paused || player.ended || seeking() || pointer_rests ||
                       window_session.scrubbing || PaceClock::now() < window_session.timeline_until;
    if (!shown) {
        return TimelineView{};
    }
    TimelineView view;
    view.shown = true;
    view.passes = passes_finished();
    view.length = bar_length();
    view.replay_passes = player.replay_passes;
    view.text = timeline_text();
    if (window_session.hover_share && !window_session.captured) {
        view.hover_pass = static_cast<std::uint64_t>(*window_session.hover_share *
                                                     static_cast<double>(view.length));
    }
    return view;
}

// The picture at the pass under the pointer, computed again only when that pass
// changes (from the nearest checkpoint, so within a few milliseconds). While the
// bar is dragged the run itself shows that pass: no preview then.
void add_preview(TimelineView& view) {
    if (!view.hover_pass || window_session.scrubbing) {
        return;
    }
    std::optional<PreviewPicture>& preview = window_session.preview;
    if (!preview || preview->pass != *view.hover_pass) {
        preview = picture_at(*view.hover_pass);
    }
    if (preview) {
        view.preview = &preview->memory;
        view.preview_colour = preview->foreground_colour;
    }
}

std::string title_label() {
    return player.ended ? "the end (Esc quits, Alt+Home plays again)" : pace_label(player.pace);
}

struct TitleNow {
    std::string state;  // the title without the pass
    std::string title;
};

TitleNow title_now() {
    const std::string label = title_label();
    TitleView view{.pace_label = label,
                   .mouse_captured = window_session.captured,
                   .note = window_session.note,
                   .file_name = host_settings().replay_name,
                   .pass = std::nullopt,
                   .seek_goal = seek_under_way()};
    TitleNow now;
    now.state = window_title(view);
    view.pass = passes_finished();
    now.title = window_title(view);
    return now;
}

// A pass the title held back is due once the interval is over, also when nothing
// else changes after it (paused, or waiting for input): the title never stays
// on an earlier pass.
bool title_due() {
    return PaceClock::now() - window_session.title_set >= TITLE_PASS_INTERVAL &&
           title_now().title != window_session.title;
}

// The title names the pass; it is set at once when anything else in it changes,
// and follows the pass at most every TITLE_PASS_INTERVAL.
void update_title() {
    TitleNow shown = title_now();
    const PaceTime now = PaceClock::now();
    const bool state_changed = shown.state != window_session.title_state;
    if (shown.title == window_session.title ||
        (!state_changed && now - window_session.title_set < TITLE_PASS_INTERVAL)) {
        return;
    }
    window_session.title = std::move(shown.title);
    window_session.title_state = std::move(shown.state);
    window_session.title_set = now;
    display_set_title(window_session.title);
}

// The strip over the picture last shown (none yet when the run opens with a
// seek), with how far the seek has got.
void show_seek_progress() {
    const PaceTime now = PaceClock::now();
    if (now - window_session.progress_shown < PROGRESS_INTERVAL) {
        return;
    }
    window_session.progress_shown = now;
    TimelineView timeline = timeline_now();
    display_present(nullptr, timeline);
    window_session.shown.timeline = std::move(timeline);
}

}  // namespace

bool picture_stale() {
    const Shown& shown = window_session.shown;
    return !shown.valid || timeline_moved(shown.timeline, timeline_now()) ||
           !same_picture(shown.picture, picture_now(true)) || title_due();
}

void present() {
    Shown& shown = window_session.shown;
    shown.picture = picture_now(true);
    TimelineView timeline = timeline_now();
    add_preview(timeline);
    display_present(&shown.picture, timeline);
    shown.timeline = std::move(timeline);
    shown.valid = true;
    update_title();
}

PaceClock::duration frame_interval() {
    return std::chrono::duration_cast<PaceClock::duration>(
        std::chrono::duration<double>(1.0 / display_refresh_hz()));
}

void show_controls() { window_session.timeline_until = PaceClock::now() + TIMELINE_LINGER; }

void show_message(std::string message) {
    window_session.message = std::move(message);
    window_session.message_until = PaceClock::now() + TIMELINE_LINGER;
    show_controls();
}

// The tone is silent while paused, while a seek runs ahead unseen and at the end;
// the strip shows how far a long seek has got.
void show_player_state() {
    audio_hold(player.pace.paused || seeking() || player.ended);
    update_title();
    if (seeking()) {
        show_seek_progress();
    }
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Presenting the picture: the window shows the frame buffer in its colour with the
// driver's cursor over it, and the player's timeline in the strip below. What it
// shows is the face layer's (face/): the picture made once a look, the texts and
// the timeline's model; the window decides only when the strip shows. A picture
// is presented only when it (or the strip) differs from what was last shown, and
// at most once per display refresh (the player decides when). While a seek runs
// ahead unseen, the strip alone is drawn again now and then, over the picture
// last shown, to show how far it has got.
#include "backends/window/window_present.h"

#include <string>
#include <utility>

#include "backends/window/window_audio.h"
#include "backends/window/window_display.h"
#include "backends/window/window_help.h"
#include "backends/window/window_session.h"
#include "face/face_picture.h"
#include "face/face_state.h"
#include "face/face_texts.h"
#include "face/face_timeline.h"
#include "host/host_settings.h"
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
    return shown.shown != now.shown || shown.model != now.model ||
           shown.texts.position != now.texts.position || shown.texts.line != now.texts.line ||
           shown.controls != now.controls;
}

std::string_view passing_message() {
    return PaceClock::now() < window_session.message_until
               ? std::string_view(window_session.message)
               : std::string_view();
}

FaceFacts window_facts() {
    FaceFacts facts = player_facts();
    facts.captured = window_session.captured;
    facts.esc_returns = window_runs.keep_between_runs;
    facts.stop_prompt = window_session.stop_prompt;
    facts.message = passing_message();
    return facts;
}

// What the timeline shows now: while paused, at the end, while a seek runs,
// while the desktop's pointer rests over the window with the mouse free, and for
// a while after any control.
TimelineView timeline_now() {
    // In fullscreen the pointer is always over the window: there it shows the
    // strip by moving (window_events.cpp), as a control does.
    const bool pointer_rests =
        window_session.pointer_over && !window_session.captured && !display_is_fullscreen();
    const bool shown = player_state.pace.paused || player_state.ended || seek_under_way() ||
                       pointer_rests || timeline_dragging() ||
                       PaceClock::now() < window_session.timeline_until;
    if (!shown) {
        return TimelineView{};
    }
    TimelineView view;
    view.shown = true;
    view.model = timeline_model();
    view.texts = face_texts(window_facts(), FaceKind::window);
    view.controls = controls_now();
    return view;
}

struct TitleNow {
    std::string state;  // the title without the position
    std::string title;
};

TitleNow title_now() {
    const FaceFacts facts = window_facts();
    TitleParts parts{.file_name = host_settings().replay_name, .note = window_session.note};
    TitleNow now;
    now.title = window_title(facts, parts);
    parts.with_position = false;
    now.state = window_title(facts, parts);
    return now;
}

// A position the title held back is due once the interval is over, also when
// nothing else changes after it (paused, or waiting for input): the title never
// stays on an earlier pass.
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

// The list of keys while it shows, else nothing over the picture.
std::vector<MenuRow> rows_over() {
    return window_session.help_shown ? help_rows() : std::vector<MenuRow>{};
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
    display_draw(nullptr, timeline, rows_over());
    window_session.shown.timeline = std::move(timeline);
}

}  // namespace

bool refresh_window() {
    Shown& shown = window_session.shown;
    const bool picture_changed = face_picture_refresh(true);
    shown.made = timeline_now();
    return picture_changed || !shown.valid || timeline_moved(shown.timeline, shown.made) ||
           title_due();
}

void show_window() {
    Shown& shown = window_session.shown;
    // While the bar is dragged the run itself shows the pass under the pointer.
    shown.made.preview = shown.made.model.hover_pass ? timeline_preview() : nullptr;
    // The picture is drawn again only when it changed; the strip alone may have.
    const PictureView picture{.changed = face_state.picture.changed || !shown.valid,
                              .frame = face_picture_pixels,
                              .foreground = foreground_rgb(face_picture().colour),
                              .shades = &face_shades()};
    display_draw(&picture, shown.made, rows_over());
    face_picture_shown();
    shown.timeline = std::move(shown.made);
    shown.valid = true;
    update_title();
}

void forget_shown() {
    window_session.shown.valid = false;
    face_picture_forget();
}

PaceClock::duration frame_interval() {
    return std::chrono::duration_cast<PaceClock::duration>(
        std::chrono::duration<double>(1.0 / display_refresh_hz()));
}

void show_help(bool shown) {
    window_session.help_shown = shown;
    forget_shown();
}

void show_controls() { window_session.timeline_until = PaceClock::now() + TIMELINE_LINGER; }

void show_message(std::string message) {
    window_session.message = std::move(message);
    window_session.message_until = PaceClock::now() + TIMELINE_LINGER;
    show_controls();
}

void show_message_longer(std::string message) {
    show_message(std::move(message));
    window_session.message_until += TIMELINE_LINGER;
    window_session.timeline_until = window_session.message_until;
}

// The tone is silent while paused, while a seek runs ahead unseen and at the end;
// the strip shows how far a long seek has got.
void show_player_state() {
    audio_hold(player_state.pace.paused || seek_under_way() || player_state.ended);
    update_title();
    if (seek_under_way()) {
        show_seek_progress();
    }
}

}  // namespace zephyra

// Presenting the picture: the window shows the frame buffer in its colour with the
// driver's cursor over it, and the player's timeline in the strip below. A
// picture is presented only when it differs from what was last shown, and at
// most once per display refresh (the player decides when).
#include "backends/window/window_present.h"

#include <string>
#include <utility>

#include "backends/window/window_audio.h"
#include "backends/window/window_display.h"
#include "backends/window/window_session.h"
#include "host/run_hook.h"
#include "player/player.h"
#include "shared/number_text.h"

namespace zephyra {

namespace {

// How long the timeline stays after a control while playing.
constexpr auto TIMELINE_LINGER = std::chrono::seconds(3);

bool timeline_moved(const TimelineView& shown, const TimelineView& now) {
    return shown.shown != now.shown || shown.passes != now.passes || shown.length != now.length ||
           shown.text != now.text || shown.hover_pass != now.hover_pass;
}

std::string timeline_text() {
    std::string text = "pass " + with_thousands(passes_finished());
    if (player.replay_passes > 0) {
        text += " of " + with_thousands(player.replay_passes) + " in the replay";
    }
    if (player.ended) {
        return text + " - the end: Alt+Home plays again, Esc quits";
    }
    return text + " - " + pace_label(player.pace);
}

// What the timeline shows now: while paused, at the end, while the desktop's
// pointer rests over the window with the mouse free, and for a while after any
// control.
TimelineView timeline_now() {
    const bool shown = player.pace.paused || player.ended ||
                       (window_session.pointer_over && !window_session.captured) ||
                       PaceClock::now() < window_session.timeline_until;
    if (!shown) {
        return TimelineView{};
    }
    TimelineView view;
    view.shown = true;
    view.passes = passes_finished();
    view.length = timeline_length();
    view.replay_passes = player.replay_passes;
    view.text = timeline_text();
    if (window_session.hover_share && !window_session.captured) {
        view.hover_pass = static_cast<std::uint64_t>(*window_session.hover_share *
                                                     static_cast<double>(view.length));
    }
    return view;
}

// The picture at the pass under the pointer, computed again only when that pass
// changes (from the nearest checkpoint, so within a few milliseconds).
void add_preview(TimelineView& view) {
    if (!view.hover_pass) {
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

void update_title() {
    const std::string label =
        player.ended ? "the end (Esc quits, Alt+Home plays again)" : pace_label(player.pace);
    const std::string title =
        window_title(TitleView{label, window_session.captured, window_session.note});
    if (title != window_session.title) {
        window_session.title = title;
        display_set_title(title);
    }
}

}  // namespace

bool picture_stale() {
    const Shown& shown = window_session.shown;
    return !shown.valid || timeline_moved(shown.timeline, timeline_now()) ||
           !same_picture(shown.picture, picture_now(true));
}

void present() {
    Shown& shown = window_session.shown;
    shown.picture = picture_now(true);
    TimelineView timeline = timeline_now();
    add_preview(timeline);
    display_present(cursor_of(shown.picture), timeline);
    shown.timeline = std::move(timeline);
    shown.valid = true;
}

PaceClock::duration frame_interval() {
    return std::chrono::duration_cast<PaceClock::duration>(
        std::chrono::duration<double>(1.0 / display_refresh_hz()));
}

void show_controls() { window_session.timeline_until = PaceClock::now() + TIMELINE_LINGER; }

// The tone is silent while paused, while a seek runs ahead unseen and at the end;
// the timeline shows how far a long seek has got.
void show_player_state() {
    if (seeking()) {
        show_controls();
    }
    audio_hold(player.pace.paused || seeking() || player.ended);
    update_title();
}

}  // namespace zephyra

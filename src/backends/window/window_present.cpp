// SPDX-License-Identifier: GPL-2.0-or-later
// Presenting the picture: the window shows the frame buffer in its colour with the
// driver's cursor over it. A picture is presented only when it differs from what
// was last shown, and at most once per display refresh.
#include <cstring>
#include <utility>

#include "backends/window/window_display.h"
#include "backends/window/window_session.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace zephyra {

namespace {

CursorView cursor_view(const MouseStatus& pointer) {
    return CursorView{mouse_driver_installed() && driver_cursor_visible(), &driver_cursor(),
                      pointer.x, pointer.y};
}

bool cursor_moved(const Shown& shown, const MouseStatus& pointer) {
    const DriverCursor& cursor = driver_cursor();
    return shown.pointer_x != pointer.x || shown.pointer_y != pointer.y ||
           shown.cursor.custom_shape != cursor.custom_shape || shown.cursor.masks != cursor.masks ||
           shown.cursor.hot_x != cursor.hot_x || shown.cursor.hot_y != cursor.hot_y;
}

bool timeline_moved(const TimelineView& shown, const TimelineView& now) {
    return shown.shown != now.shown || shown.passes != now.passes || shown.length != now.length ||
           shown.text != now.text;
}

}  // namespace

bool picture_stale() {
    const Shown& shown = window_session.shown;
    const MouseStatus pointer = pointer_as_it_stands();
    const CursorView view = cursor_view(pointer);
    if (!shown.valid || shown.colour != selected_foreground_colour() ||
        shown.cursor_shown != view.shown || timeline_moved(shown.timeline, timeline_now()) ||
        std::memcmp(shown.memory.data(), adapter_memory.data(), adapter_memory.size()) != 0) {
        return true;
    }
    return view.shown && cursor_moved(shown, pointer);
}

void present() {
    const MouseStatus pointer = pointer_as_it_stands();
    const CursorView view = cursor_view(pointer);
    TimelineView timeline = timeline_now();
    display_present(view, timeline);
    Shown& shown = window_session.shown;
    shown.timeline = std::move(timeline);
    shown.memory = adapter_memory;
    shown.colour = selected_foreground_colour();
    shown.cursor_shown = view.shown;
    shown.cursor = driver_cursor();
    shown.pointer_x = pointer.x;
    shown.pointer_y = pointer.y;
    shown.valid = true;
    window_session.last_present = PaceClock::now();
}

void present_if_changed() {
    if (picture_stale()) {
        present();
    }
}

PaceClock::duration frame_interval() {
    return std::chrono::duration_cast<PaceClock::duration>(
        std::chrono::duration<double>(1.0 / display_refresh_hz()));
}

bool present_due(PaceTime now) { return now - window_session.last_present >= frame_interval(); }

void update_title() {
    const std::string label = window_session.ended ? "the end (Esc quits, Alt+Home plays again)"
                                                   : pace_label(window_session.pace);
    const std::string title =
        window_title(TitleView{label, window_session.captured, window_session.note});
    if (title != window_session.title) {
        window_session.title = title;
        display_set_title(title);
    }
}

}  // namespace zephyra

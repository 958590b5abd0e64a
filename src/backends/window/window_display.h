// SPDX-License-Identifier: GPL-2.0-or-later
// The window itself: opening and closing it, showing the picture in it (scaled
// with the chosen filter, letter-boxed, the driver's cursor drawn over it), the
// fullscreen switch and the title.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "backends/window/window_controls.h"
#include "backends/window/window_strip.h"
#include "face/face_texts.h"
#include "face/face_timeline.h"
#include "host/host_settings.h"
#include "platform/palette.h"
#include "view/picture_fit.h"
#include "view/shades.h"

namespace zephyra {

// Opens the window with its title; false with a reason. The desktop's pointer
// shows over it but while the mouse is captured.
bool display_open(const HostSettings& settings, const std::string& title, std::string& reason);
void display_close();
// Forgets the window without closing it: for a display whose connection broke.
void display_abandon();
bool display_is_open();

// The start screen: rows of text from the top of the window, each a title, a
// heading, a choice (highlighted when selected), plain text or a note.
struct MenuRow {
    enum class Kind : std::uint8_t { title, heading, choice, text, note };
    Kind kind = Kind::text;
    std::string text;
    bool selected = false;
};

// The player's timeline in the strip below the picture: the bar of the run's
// passes with the passes done and its marks, the texts, and the picture of the
// run at the pass under a resting pointer.
struct TimelineView {
    bool shown = false;
    TimelineModel model;
    FaceTexts texts;  // the position on the left, the line on the right
    // The picture of the run at model.hover_pass, standing above the bar, or none.
    const PreviewPicture* preview = nullptr;
    ControlsView controls;  // the strip's buttons
};

// The picture to show: whether it differs from the one last drawn, where to
// get its frame (laid out as the adapter's, the driver's cursor drawn in; asked
// for only when the picture is drawn), its foreground colour and the colours of
// its coverage levels.
struct PictureView {
    bool changed = true;
    std::span<const std::uint8_t> (*frame)() = nullptr;
    Rgb foreground{};
    const ShadeTable* shades = nullptr;
};

// The preview above the timeline, in window points: the screen's 4:3 shape.
inline constexpr int PREVIEW_WIDTH_POINTS = 192;
inline constexpr int PREVIEW_HEIGHT_POINTS = 144;

// The strip that holds the timeline, in window points: a band below the picture,
// or in fullscreen the picture's bottom, over which it lies while it shows.
inline constexpr int TIMELINE_STRIP_POINTS = 32;

// Draws the picture (when it changed, or the window's size did), the
// timeline's strip and the rows `over` them (none: nothing over them), and shows
// them; without a picture, the picture as last drawn.
void display_draw(const PictureView* picture, const TimelineView& timeline,
                  std::span<const MenuRow> over = {});

// Where a click at (x, y) in window points falls on the timeline's bar, as a
// share of its length from 0 to 1; nothing when it falls elsewhere, or when the
// strip lies over the picture (fullscreen) and was not shown.
std::optional<double> display_timeline_at(std::int32_t x, std::int32_t y);

// Whether (x, y) in window points falls on the strip as it shows (anywhere on
// it: its bar, its texts).
bool display_strip_at(std::int32_t x, std::int32_t y);

// The share of the bar's length at x (in window points), held to 0 to 1: where
// a drag along the bar has got, wherever the pointer is up or down.
double display_timeline_share(std::int32_t x);

void display_draw_menu(std::span<const MenuRow> rows);
// The same rows over what is drawn (the picture, the strip), on a dark band, to
// be shown with it: the list of keys.
void display_draw_menu_over(std::span<const MenuRow> rows);
// The row of `rows` shown at y (window points), or nothing.
std::optional<std::size_t> display_menu_row_at(std::int32_t y, std::span<const MenuRow> rows);

// The display's refresh rate, for limiting how often the picture is shown.
double display_refresh_hz();

void display_toggle_fullscreen();
bool display_is_fullscreen();
// The desktop's pointer is over the window.
bool display_has_pointer();
void display_set_title(const std::string& title);

// Where the picture lies in the window (above the timeline's strip, or in
// fullscreen in all of it), in the units of host mouse motion.
Rect display_picture_in_window();

// The host's textures were lost (a device reset); make them anew.
void display_textures_lost();

// The window as the desktop's portal names a parent window: "x11:<id in hex>",
// or empty where it has no such name.
std::string display_parent_handle();

// The window's host id, to tell its events from others.
std::uint32_t display_window_id();

}  // namespace zephyra

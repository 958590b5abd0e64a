// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_controls.h"

#include <algorithm>
#include <string_view>

#include "backends/window/window_canvas.h"
#include "backends/window/window_display.h"
#include "backends/window/window_session.h"
#include "backends/window/window_volume.h"
#include "face/hotkeys.h"
#include "player/player.h"
#include "shared/number_text.h"

namespace zephyra {

namespace {

// A button is a square of this many points, on the row of the strip's texts
// (which are 16 points high at twice the font's size, 12 below the strip's top).
constexpr int BUTTON_POINTS = 16;
constexpr int BUTTONS_TOP_POINTS = 12;
constexpr int BUTTON_GAP_POINTS = 4;
// The speed's figure holds "2000/s" in the console font at its own size.
constexpr int SPEED_POINTS = 48;
// The strip's margin either side (the bar's), and the gap to the texts.
constexpr int SIDE_POINTS = 12;
constexpr int TEXT_GAP_POINTS = 8;
// A click a little above or below a button is still on it.
constexpr int REACH_POINTS = 2;
// An icon is drawn on a grid this many cells square.
constexpr int ICON_CELLS = 8;

enum class Side : std::uint8_t { left, right };

struct ControlKind {
    StripControl control;
    PlayerAction action;
    Side side;
    int width_points;
    // Narrower windows leave it out, so that the texts keep room (the smallest
    // window, 640 points wide, has them all).
    int shown_from_points;
};

// One row a control, in the order of StripControl (kind_of reads it so), which
// is the order they stand in: from the left, then the right side's from its first.
constexpr std::array<ControlKind, STRIP_CONTROLS> KINDS = {{
    {StripControl::play, PlayerAction::pause, Side::left, BUTTON_POINTS, 0},
    {StripControl::previous_chapter, PlayerAction::previous_chapter, Side::left, BUTTON_POINTS,
     600},
    {StripControl::next_chapter, PlayerAction::next_chapter, Side::left, BUTTON_POINTS, 600},
    {StripControl::slower, PlayerAction::slower, Side::left, BUTTON_POINTS, 0},
    {StripControl::speed, PlayerAction::none, Side::left, SPEED_POINTS, 360},
    {StripControl::faster, PlayerAction::faster, Side::left, BUTTON_POINTS, 0},
    {StripControl::loop, PlayerAction::loop, Side::right, BUTTON_POINTS, 520},
    {StripControl::volume, PlayerAction::mute, Side::right, BUTTON_POINTS, 440},
    {StripControl::fullscreen, PlayerAction::fullscreen, Side::right, BUTTON_POINTS, 0},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < KINDS.size(); ++i) {
            if (static_cast<std::size_t>(KINDS[i].control) != i) {
                return false;
            }
        }
        return true;
    }(),
    "one row a control, in StripControl's order");

const ControlKind& kind_of(StripControl control) {
    return KINDS[static_cast<std::size_t>(control)];
}

bool shown_at(const ControlKind& kind, Side side, int width_points) {
    return kind.side == side && width_points >= kind.shown_from_points;
}

// Lays out the side's buttons from x on, one gap between each; returns where
// the last ends.
int lay_out_side(ControlsLayout& layout, Side side, int width_points, int x) {
    int end = x;
    for (const ControlKind& kind : KINDS) {
        if (shown_at(kind, side, width_points)) {
            layout.boxes[layout.count++] =
                ControlBox{kind.control, x, BUTTONS_TOP_POINTS, kind.width_points, BUTTON_POINTS};
            end = x + kind.width_points;
            x = end + BUTTON_GAP_POINTS;
        }
    }
    return end;
}

int side_width(Side side, int width_points) {
    int width = 0;
    for (const ControlKind& kind : KINDS) {
        if (shown_at(kind, side, width_points)) {
            width += (width == 0 ? 0 : BUTTON_GAP_POINTS) + kind.width_points;
        }
    }
    return width;
}

// What the button is called as it stands (before its key).
std::string_view control_name(StripControl control, const ControlsView& view) {
    switch (control) {
        case StripControl::play: return view.paused ? "Play" : "Pause";
        case StripControl::previous_chapter: return "Chapter before";
        case StripControl::next_chapter: return "Next chapter";
        case StripControl::slower: return "Slower";
        case StripControl::speed: return "";
        case StripControl::faster: return "Faster";
        case StripControl::loop: return view.loop ? "Loop is on" : "Loop is off";
        case StripControl::volume: return view.muted ? "Sound on" : "Mute";
        case StripControl::fullscreen: return view.fullscreen ? "Leave fullscreen" : "Fullscreen";
    }
    return "";
}

std::string with_key(std::string_view name, PlayerAction action) {
    std::string tip(name);
    const std::string_view key = first_hotkey_for(action, FaceKind::window);
    if (!key.empty()) {
        tip.append(" (").append(key).append(")");
    }
    return tip;
}

// An icon's grid: its top left corner and the side of one cell, in pixels.
struct IconGrid {
    int x = 0;
    int y = 0;
    int cell = 1;
    Rgb colour{};
};

void cells(const IconGrid& grid, int column, int row, int columns, int rows) {
    fill(grid.colour, grid.x + column * grid.cell, grid.y + row * grid.cell, columns * grid.cell,
         rows * grid.cell);
}

// A triangle six cells wide and six high from the grid's second row, its tall
// side at column `from` (pointing right) or five columns on (pointing left).
void triangle(const IconGrid& grid, int from, bool pointing_right) {
    for (int step = 0; step < 6; ++step) {
        const int half = 3 - step / 2;
        cells(grid, pointing_right ? from + step : from + 5 - step, 4 - half, 1, 2 * half);
    }
}

void draw_loop_icon(const IconGrid& grid) {
    cells(grid, 1, 2, 6, 1);
    cells(grid, 1, 6, 6, 1);
    cells(grid, 1, 2, 1, 5);
    cells(grid, 6, 2, 1, 5);
    cells(grid, 4, 1, 1, 3);
}

// A speaker, and its level in one or two bars, or a cross when muted.
void draw_volume_icon(IconGrid grid, const ControlsView& view) {
    const Rgb colour = grid.colour;
    if (view.muted) {
        grid.colour = TRACK_RGB;
    }
    cells(grid, 0, 3, 2, 2);
    cells(grid, 2, 2, 1, 4);
    cells(grid, 3, 1, 1, 6);
    grid.colour = colour;
    if (view.muted) {
        for (const auto& [column, row] : {std::pair{5, 3}, {7, 3}, {6, 4}, {5, 5}, {7, 5}}) {
            cells(grid, column, row, 1, 1);
        }
        return;
    }
    if (view.volume_percent > 0) {
        cells(grid, 5, 3, 1, 2);
    }
    if (view.volume_percent > 50) {
        cells(grid, 7, 1, 1, 6);
    }
}

void draw_fullscreen_icon(const IconGrid& grid) {
    for (const int column : {0, 5}) {
        for (const int row : {0, 7}) {
            cells(grid, column, row, 3, 1);
        }
    }
    for (const int column : {0, 7}) {
        for (const int row : {0, 5}) {
            cells(grid, column, row, 1, 3);
        }
    }
}

void draw_icon(StripControl control, const IconGrid& grid, const ControlsView& view) {
    switch (control) {
        case StripControl::play:
            if (view.paused) {
                triangle(grid, 1, true);
            } else {
                cells(grid, 1, 1, 2, 6);
                cells(grid, 5, 1, 2, 6);
            }
            return;
        case StripControl::previous_chapter:
            cells(grid, 1, 1, 1, 6);
            triangle(grid, 2, false);
            return;
        case StripControl::next_chapter:
            triangle(grid, 0, true);
            cells(grid, 6, 1, 1, 6);
            return;
        case StripControl::faster: cells(grid, 3, 1, 2, 6); [[fallthrough]];
        case StripControl::slower: cells(grid, 1, 3, 6, 2); return;
        case StripControl::loop: draw_loop_icon(grid); return;
        case StripControl::volume: draw_volume_icon(grid, view); return;
        case StripControl::fullscreen: draw_fullscreen_icon(grid); return;
        case StripControl::speed: return;
    }
}

// The icon's colour: white under the pointer; loop in the marks' colour while
// on, dim while off.
Rgb icon_colour(StripControl control, const ControlsView& view) {
    if (control == StripControl::loop && view.loop) {
        return MARK_RGB;
    }
    if (view.hovered == control) {
        return WHITE_RGB;
    }
    return control == StripControl::loop ? TRACK_RGB : TEXT_RGB;
}

// A box in points, in pixels on the strip.
SDL_Rect box_pixels(const ControlBox& box, int strip_top, double scale) {
    return SDL_Rect{static_cast<int>(box.x * scale), strip_top + static_cast<int>(box.y * scale),
                    static_cast<int>(box.w * scale), static_cast<int>(box.h * scale)};
}

void draw_speed(const SDL_Rect& where, const ControlsView& view, int zoom) {
    const int text_w = static_cast<int>(view.speed.size) * STRIP_FONT_CELL * zoom;
    draw_text(display->texts[CONTROL_SPEED], text_of(view.speed), where.x + (where.w - text_w) / 2,
              where.y + (where.h - STRIP_FONT_CELL * zoom) / 2, zoom, false);
}

// The tooltip stands above the strip over its button, kept inside the window.
void draw_tip(const SDL_Rect& button, const ControlsView& view, int strip_top, int zoom) {
    const std::string tip = control_tip(*view.hovered, view);
    const int text_w = static_cast<int>(tip.size()) * STRIP_FONT_CELL * zoom;
    const int band_w = text_w + 4 * zoom;
    const int band_h = (STRIP_FONT_CELL + 4) * zoom;
    const int x = std::clamp(button.x + button.w / 2 - band_w / 2, 0,
                             std::max(0, output_size().width - band_w));
    const int y = std::max(0, strip_top - band_h - zoom);
    fill_overlay(x, y, band_w, band_h);
    draw_text(display->texts[CONTROL_TIP], tip, x + 2 * zoom, y + 2 * zoom, zoom, false, WHITE_RGB);
}

}  // namespace

ControlsLayout controls_layout(int width_points) {
    ControlsLayout layout;
    layout.text_left =
        lay_out_side(layout, Side::left, width_points, SIDE_POINTS) + TEXT_GAP_POINTS;
    const int right = width_points - SIDE_POINTS - side_width(Side::right, width_points);
    lay_out_side(layout, Side::right, width_points, right);
    layout.text_right = right - TEXT_GAP_POINTS;
    return layout;
}

std::optional<StripControl> control_at(const ControlsLayout& layout, int x, int y) {
    for (std::size_t i = 0; i < layout.count; ++i) {
        const ControlBox& box = layout.boxes[i];
        if (x >= box.x && x < box.x + box.w && y >= box.y - REACH_POINTS &&
            y < box.y + box.h + REACH_POINTS) {
            if (box.control == StripControl::speed) {
                return std::nullopt;
            }
            return box.control;
        }
    }
    return std::nullopt;
}

PlayerAction control_action(StripControl control) { return kind_of(control).action; }

FaceText speed_figure(const PaceState& pace) {
    FaceText text;
    if (pace.fast_forward) {
        put(text, ">>");
    } else if (pace.passes_per_second == PACE_MAX) {
        put(text, "full");
    } else {
        NumberDigits digits{};
        put(text, number_digits(pace.passes_per_second, false, digits));
        put(text, "/s");
    }
    return text;
}

std::string control_tip(StripControl control, const ControlsView& view) {
    if (control == StripControl::volume && !view.muted) {
        return "Volume " + std::to_string(view.volume_percent) +
               "%: " + with_key(control_name(control, view), PlayerAction::mute) + ", " +
               with_key("louder", PlayerAction::volume_up) + ", " +
               with_key("softer", PlayerAction::volume_down);
    }
    return with_key(control_name(control, view), control_action(control));
}

ControlsView controls_now() {
    const Volume volume = window_volume();
    return ControlsView{.paused = player_state.pace.paused,
                        .loop = player_state.loop,
                        .fullscreen = display_is_fullscreen(),
                        .muted = volume.muted,
                        .volume_percent = volume.percent,
                        .speed = speed_figure(player_state.pace),
                        .hovered = window_session.hovered_control};
}

void draw_controls(const ControlsLayout& layout, const ControlsView& view, int strip_top,
                   double scale) {
    const int zoom = std::max(1, static_cast<int>(scale));
    for (std::size_t i = 0; i < layout.count; ++i) {
        const ControlBox& box = layout.boxes[i];
        const SDL_Rect where = box_pixels(box, strip_top, scale);
        if (box.control == StripControl::speed) {
            draw_speed(where, view, zoom);
            continue;
        }
        const int cell = std::max(1, where.h / ICON_CELLS);
        const int inset = (where.h - cell * ICON_CELLS) / 2;
        draw_icon(box.control,
                  IconGrid{where.x + inset, where.y + inset, cell, icon_colour(box.control, view)},
                  view);
        if (view.hovered == box.control) {
            draw_tip(where, view, strip_top, zoom);
        }
    }
}

std::optional<StripControl> display_control_at(std::int32_t x, std::int32_t y) {
    if (!display_strip_at(x, y)) {
        return std::nullopt;
    }
    const OutputSize points = window_points();
    return control_at(controls_layout(points.width), x,
                      y - (points.height - TIMELINE_STRIP_POINTS));
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen's rows, drawn in our console font from the top of the
// window as lines (menu_lines.h: messages wrapped, the rest shortened in the
// middle): as tall as fit, the font halved where lines of twice its size do not.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "backends/window/menu_lines.h"
#include "backends/window/window_canvas.h"
#include "backends/window/window_display.h"
#include "backends/window/window_strip.h"

namespace zephyra {

namespace {

// The start screen's colours: its title, headings, notes.
constexpr Rgb TITLE_RGB = RGBI_PALETTE[14];
constexpr Rgb HEADING_RGB = RGBI_PALETTE[11];
constexpr Rgb NOTE_RGB = RGBI_PALETTE[12];
// The rows, in window points: at most this tall, and the margins.
constexpr int MENU_ROW_POINTS = 20;
constexpr int MENU_MARGIN_POINTS = 16;

struct MenuLayout {
    int row_points = MENU_ROW_POINTS;
    int zoom = 2;  // of the font, in points
    std::vector<MenuLine> lines;
};

// The lines of the rows in a window this wide at this zoom.
std::vector<MenuLine> lines_at(std::span<const MenuRow> rows, int width, int zoom) {
    const int columns = (width - 2 * MENU_MARGIN_POINTS) / (STRIP_FONT_CELL * zoom);
    return menu_lines(rows, static_cast<std::size_t>(std::max(4, columns)));
}

// The lines as tall as fits the window, the font halved where lines of twice
// its size do not fit (halved, more of each row fits on a line).
MenuLayout menu_layout(std::span<const MenuRow> rows) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(display->window.get(), &width, &height);
    const int room = std::max(1, height - 2 * MENU_MARGIN_POINTS);
    MenuLayout layout;
    for (const int zoom : {2, 1}) {
        layout.zoom = zoom;
        layout.lines = lines_at(rows, width, zoom);
        layout.row_points = std::clamp(
            room / std::max<int>(1, static_cast<int>(layout.lines.size())), 1, MENU_ROW_POINTS);
        if (layout.row_points >= 2 * STRIP_FONT_CELL + 2) {
            break;
        }
    }
    return layout;
}

Rgb menu_colour(const MenuRow& row) {
    switch (row.kind) {
        case MenuRow::Kind::title: return TITLE_RGB;
        case MenuRow::Kind::heading: return HEADING_RGB;
        case MenuRow::Kind::note: return NOTE_RGB;
        case MenuRow::Kind::choice: return row.selected ? WHITE_RGB : TEXT_RGB;
        case MenuRow::Kind::text: return TEXT_RGB;
    }
    return TEXT_RGB;
}

// The rows' lines from the top of the window, over what is drawn there.
void draw_menu_rows(std::span<const MenuRow> rows) {
    const int width = output_size().width;
    const double scale = pixels_per_point();
    const MenuLayout layout = menu_layout(rows);
    display->menu_texts.resize(layout.lines.size());
    const int zoom = std::max(1, static_cast<int>(layout.zoom * scale));
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const MenuRow& row = rows[layout.lines[i].row];
        const int top = MENU_MARGIN_POINTS + static_cast<int>(i) * layout.row_points;
        if (row.selected) {
            fill(TRACK_RGB, static_cast<int>((MENU_MARGIN_POINTS / 2) * scale),
                 static_cast<int>(top * scale),
                 width - static_cast<int>(MENU_MARGIN_POINTS * scale),
                 static_cast<int>(layout.row_points * scale));
        }
        const int text_top = top + (layout.row_points - STRIP_FONT_CELL * layout.zoom) / 2;
        draw_text(display->menu_texts[i], layout.lines[i].text,
                  static_cast<int>(MENU_MARGIN_POINTS * scale), static_cast<int>(text_top * scale),
                  zoom, false, menu_colour(row));
    }
}

}  // namespace

void display_draw_menu(std::span<const MenuRow> rows) {
    if (!display) {
        return;
    }
    const auto [width, height] = output_size();
    fill(BACKGROUND_RGB, 0, 0, width, height);
    draw_menu_rows(rows);
    SDL_RenderPresent(display->renderer.get());
}

void display_draw_menu_over(std::span<const MenuRow> rows) {
    if (!display) {
        return;
    }
    const auto [width, height] = output_size();
    fill_overlay(0, 0, width, height);
    draw_menu_rows(rows);
}

std::optional<std::size_t> display_menu_row_at(std::int32_t y, std::span<const MenuRow> rows) {
    if (!display || y < MENU_MARGIN_POINTS) {
        return std::nullopt;
    }
    const MenuLayout layout = menu_layout(rows);
    const auto line = static_cast<std::size_t>((y - MENU_MARGIN_POINTS) / layout.row_points);
    return line < layout.lines.size() ? std::optional<std::size_t>(layout.lines[line].row)
                                      : std::nullopt;
}

}  // namespace zephyra

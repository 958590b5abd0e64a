// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_help.h"

#include <algorithm>
#include <string>

#include "face/hotkeys.h"

namespace zephyra {

namespace {

// Between the keys' column and the effects.
constexpr std::size_t KEYS_GAP = 2;

// Takes the widest window key text in the hotkey table and adds the gap, so every effect starts in
// the same column; if the widest is 7 characters, the column is 9.
std::size_t keys_column_width() {
    std::size_t width = 0;
    for (const HotkeyRow& row : hotkey_table()) {
        width = std::max(width, hotkey_keys(row, FaceKind::window).size());
    }
    return width + KEYS_GAP;
}

}  // namespace

std::vector<MenuRow> help_rows() {
    std::vector<MenuRow> rows;
    rows.push_back(MenuRow{MenuRow::Kind::title, "Keys", false});
    const std::size_t column = keys_column_width();
    for (const HotkeyRow& row : hotkey_table()) {
        const std::string_view keys = hotkey_keys(row, FaceKind::window);
        // Hotkeys the window has no keys for get no row. Their empty text cannot widen the column.
        if (keys.empty()) {
            continue;
        }
        std::string text(keys);
        // Pads with spaces and never cuts, because the column is at least two wider than any key
        // text.
        text.resize(column, ' ');
        text += row.effect;
        rows.push_back(MenuRow{MenuRow::Kind::text, std::move(text), false});
    }
    rows.push_back(MenuRow{MenuRow::Kind::note, "Any key or click closes this list.", false});
    return rows;
}

}  // namespace zephyra

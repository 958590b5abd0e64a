// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/menu_lines.h"

#include <algorithm>

namespace zephyra {

namespace {

constexpr std::string_view ELLIPSIS = "...";

// Splits `text` into lines of at most `columns`, at the last space that fits;
// a word longer than a line is cut where the line is full.
std::vector<std::string> wrapped(const std::string& text, std::size_t columns) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // The loop runs while what is left is wider than a line. `rfind` looks for the last space at
    // or before `at + columns`, so a space just past a full line still counts: "ab cd ef" at 5
    // columns breaks at index 5 into "ab cd" and "ef".
    while (text.size() - at > columns) {
        std::size_t end = text.rfind(' ', at + columns);
        // `end > at` rejects a space at the start of the line and any space found before `at`, and
        // so avoids an empty line or a negative length; the line is then cut at full width.
        const bool at_space = end != std::string::npos && end > at;
        if (!at_space) {
            end = at + columns;
        }
        lines.push_back(text.substr(at, end - at));
        // The space at a break is dropped; a hard cut keeps every character.
        at = at_space ? end + 1 : end;
    }
    lines.push_back(text.substr(at));
    return lines;
}

bool wraps(MenuRow::Kind kind) {
    return kind == MenuRow::Kind::text || kind == MenuRow::Kind::note;
}

}  // namespace

std::string shortened_in_middle(const std::string& text, std::size_t columns) {
    if (text.size() <= columns) {
        return text;
    }
    const std::size_t room = columns > ELLIPSIS.size() ? columns - ELLIPSIS.size() : 0;
    // When `room` is odd the front gets the extra character: 20 characters in 9 columns gives room
    // 6, front 3 and back 3.
    const std::size_t front = (room + 1) / 2;
    return text.substr(0, front) + std::string(ELLIPSIS) +
           text.substr(text.size() - (room - front));
}

std::vector<MenuLine> menu_lines(std::span<const MenuRow> rows, std::size_t columns) {
    // Four columns leave room for at least one character beside the three dots.
    columns = std::max<std::size_t>(columns, 4);
    std::vector<MenuLine> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        if (!wraps(row.kind)) {
            // Each line keeps its row's index, so the several lines of one wrapped row all lead
            // back to that row.
            lines.push_back(MenuLine{i, shortened_in_middle(row.text, columns)});
            continue;
        }
        for (std::string& line : wrapped(row.text, columns)) {
            lines.push_back(MenuLine{i, std::move(line)});
        }
    }
    return lines;
}

}  // namespace zephyra

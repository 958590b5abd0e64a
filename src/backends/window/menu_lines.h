// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen's rows as lines of a given width: a message (text or a note)
// wraps at its spaces onto as many lines as it needs, so that nothing of it is
// lost; a title, heading or choice stays on one line, shortened in its middle,
// where a path's folder is least telling (a recent replay reads "freehand.rep
// ~/.../examples"). The drawing and the mouse both go by these lines.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "backends/window/window_display.h"

namespace zephyra {

struct MenuLine {
    std::size_t row = 0;  // the row of the menu it shows
    std::string text;
};

// The rows as lines at most `columns` characters wide (at least 4).
std::vector<MenuLine> menu_lines(std::span<const MenuRow> rows, std::size_t columns);

// `text` in at most `columns` characters: its start and its end, "..." between.
std::string shortened_in_middle(const std::string& text, std::size_t columns);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Console text on the graphics screen, as the BIOS character services draw it:
// each character replaces its whole 8 x 8 cell (so spaces erase), the text cursor
// advances and wraps, and past the last row the window scrolls up one line.
#pragma once

#include <cstdint>
#include <string_view>

namespace zephyra {

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 25;

// Places the text cursor (both counted from 0).
void set_text_cursor(int column, int row);

// Writes text at the text cursor: bell beeps, backspace, line feed and carriage
// return only move the cursor, every other character is drawn.
void console_write(std::string_view text);

struct TextCursor {
    int column = 0;
    int row = 0;
};
TextCursor text_cursor();

}  // namespace zephyra

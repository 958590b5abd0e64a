// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/console.h"

#include <cstring>

#include "host/host.h"
#include "platform/adapter_memory.h"
#include "platform/console_font.h"
#include "platform/platform_state.h"
#include "shared/key_codes.h"

namespace zephyra {

namespace {

// A cell is 8 scan lines high and one byte wide, since each glyph row is a single byte with one
// bit per pixel.
constexpr int CELL_PIXELS = 8;

void draw_cell(int column, int row, std::uint8_t character) {
    const auto& glyph = glyph_for(character);
    for (int i = 0; i < CELL_PIXELS; ++i) {
        scan_line(row * CELL_PIXELS + i)[column] = glyph[static_cast<std::size_t>(i)];
    }
}

// The whole text window moves up one character row; the last row comes up blank.
void scroll_window_up() {
    constexpr int lines = TEXT_ROWS * CELL_PIXELS;
    for (int y = 0; y < lines - CELL_PIXELS; ++y) {
        std::memcpy(scan_line(y), scan_line(y + CELL_PIXELS), BANK_ROW_BYTES);
    }
    for (int y = lines - CELL_PIXELS; y < lines; ++y) {
        std::memset(scan_line(y), 0, BANK_ROW_BYTES);
    }
}

void next_line() {
    // A row past the last stays at row 24, and the picture scrolls instead.
    if (++platform.text_cursor.row >= TEXT_ROWS) {
        platform.text_cursor.row = TEXT_ROWS - 1;
        scroll_window_up();
    }
}

void write_char(std::uint8_t character) {
    // Control characters only move the cursor: carriage return goes to column 0 without changing
    // the row, and backspace erases nothing, so callers erase with "\b \b".
    switch (character) {
        case CHAR_BELL: host().beep(); return;
        case CHAR_BACKSPACE:
            if (platform.text_cursor.column > 0) {
                --platform.text_cursor.column;
            }
            return;
        case CHAR_LINE_FEED: next_line(); return;
        case CHAR_ENTER: platform.text_cursor.column = 0; return;
        default: break;
    }
    draw_cell(platform.text_cursor.column, platform.text_cursor.row, character);
    // After drawing in column 79 the cursor wraps to column 0 of the next row, which may scroll.
    if (++platform.text_cursor.column >= TEXT_COLUMNS) {
        platform.text_cursor.column = 0;
        next_line();
    }
}

}  // namespace

void set_text_cursor(int column, int row) {
    // An out-of-range position is ignored and leaves the cursor where it was.
    if (column >= 0 && column < TEXT_COLUMNS && row >= 0 && row < TEXT_ROWS) {
        platform.text_cursor = TextCursor{column, row};
    }
}

void console_write(std::string_view text) {
    for (const char c : text) {
        write_char(static_cast<std::uint8_t>(c));
    }
}

TextCursor text_cursor() { return platform.text_cursor; }

}  // namespace zephyra

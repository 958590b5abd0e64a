// SPDX-License-Identifier: GPL-2.0-or-later
// Both effects work on the table of where the shown rows lie (see
// platform/adapter_memory.h), not on the rows: a bank row that moves keeps its
// slot and only its place in the table changes, and the slots of the rows that
// are lost come back, blanked, as the rows that become free. Scrolling up turns
// the table's ring; converging rearranges its 200 entries. Either way the cost
// is the table and the rows blanked, and no pixel is looked at. Both banks move
// alike, so the table moves by pairs of entries, one bank row each. The last 192
// bytes of each bank are never shown and neither read nor written.
#include "raster/scroll.h"

#include <algorithm>
#include <cstring>

#include "raster/frame_buffer.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

constexpr int MIDDLE_ROW = SHOWN_BANK_ROWS / 2;

// A fill of zeros rather than a copy of blank_row: compilers for the page turn
// a copy into a call that takes several times as long.
void blank_rows(int from_row, int rows) {
    std::uint8_t* const memory = platform.adapter.stored.data();
    const std::uint16_t* const lines = shown_lines();
    for (int line = 2 * from_row; line < 2 * (from_row + rows); ++line) {
        std::memset(memory + lines[line], 0, BANK_ROW_BYTES);
    }
}

// Copies the entries of `rows` bank rows of the ring, from bank row `from` on,
// to `to`. They are read from the table's second copy, entries 200 to 399, which
// a new table written over entries 0 to 199 leaves alone.
void copy_ring(int from, int rows, std::uint16_t* to) {
    const std::uint16_t* const ring = platform.adapter.line_places.data() + LINE_RING;
    const int at = (platform.adapter.first_line + 2 * from) % LINE_RING;
    const int before_end = std::min(2 * rows, LINE_RING - at);
    std::memmove(to, ring + at, static_cast<std::size_t>(before_end) * sizeof(std::uint16_t));
    if (2 * rows > before_end) {
        std::memmove(to + before_end, ring,
                     static_cast<std::size_t>(2 * rows - before_end) * sizeof(std::uint16_t));
    }
}

}  // namespace

// Rows 0 to n - 1 scroll off the top; blanked, their slots come back as rows
// 100 - n to 99 when the ring turns by n rows.
void scroll_up(std::int16_t n) {
    const int rows = std::clamp<int>(n, 0, SCROLL_UP_LIMIT);
    if (rows == 0) {
        return;
    }
    blank_rows(0, rows);
    const int first = platform.adapter.first_line + 2 * rows;
    platform.adapter.first_line = first >= LINE_RING ? first - LINE_RING : first;
}

// New rows n to 50 show old rows 0 to 50 - n, new rows 51 to 99 - n old rows
// 51 + n to 99. The old rows in between (2n of them; at n = 50 all but row 0) are
// lost, and their slots come back as the blank rows: 0 to n - 1, and those below
// the lower part. Row 50 shows the upper part's row, so the upper part keeps
// 51 - n rows and the lower 49 - n. The old table in order is: the upper part,
// the lost rows, the lower part; the new one: n lost rows, the upper part, the
// lower part, the other lost rows. It is written from the first entry on, and
// its second copy after it.
void scroll_converge(std::int16_t n) {
    const int rows = std::clamp<int>(n, 0, SCROLL_CONVERGE_LIMIT);
    if (rows == 0) {
        return;
    }
    const int upper = MIDDLE_ROW + 1 - rows;
    const int lower = std::max(0, MIDDLE_ROW - 1 - rows);
    const int lower_end = MIDDLE_ROW + 1 + lower;
    std::uint16_t* const table = platform.adapter.line_places.data();
    copy_ring(upper, rows, table);
    copy_ring(0, upper, table + 2 * rows);
    copy_ring(SHOWN_BANK_ROWS - lower, lower, table + 2 * (MIDDLE_ROW + 1));
    copy_ring(upper + rows, SHOWN_BANK_ROWS - lower_end, table + 2 * lower_end);
    platform.adapter.first_line = 0;
    blank_rows(0, rows);
    blank_rows(lower_end, SHOWN_BANK_ROWS - lower_end);
    // Last, as entries read back at once would wait for their writes; in two
    // halves, which compilers move through registers, where one copy of 400
    // bytes may become a slow string instruction.
    constexpr std::size_t HALF = LINE_RING / 2 * sizeof(std::uint16_t);
    std::memcpy(table + LINE_RING, table, HALF);
    std::memcpy(table + LINE_RING + LINE_RING / 2, table + LINE_RING / 2, HALF);
}

}  // namespace zephyra

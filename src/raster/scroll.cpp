// Both effects work on the table of where the shown rows lie (see
// platform/adapter_memory.h), not on the rows: a bank row that moves keeps its
// slot and only its place in the table changes, and the slots of the rows that
// are lost come back, blanked, as the rows that become free. So a scroll costs
// the table's 200 entries and the rows it blanks, and no pixel is looked at.
// Both banks move alike: bank row r is the pair of table entries 2r and 2r + 1.
// The last 192 bytes of each bank are never shown and neither read nor written.
#include "raster/scroll.h"

#include <algorithm>
#include <cstring>

#include "raster/frame_buffer.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

constexpr int MIDDLE_ROW = SHOWN_BANK_ROWS / 2;

using LinePlaces = std::array<std::uint16_t, PICTURE_HEIGHT>;

// The table entry of bank row `row` in bank 0; bank 1's follows it.
std::uint16_t* row_entry(LinePlaces& places, int row) { return places.data() + 2 * row; }

// Copies the entries of `rows` bank rows, both banks'; the ranges may overlap.
void copy_rows(const std::uint16_t* from, int rows, std::uint16_t* to) {
    std::memmove(to, from, static_cast<std::size_t>(2 * rows) * sizeof(std::uint16_t));
}

void blank_rows(int from_row, int rows) {
    for (int line = 2 * from_row; line < 2 * (from_row + rows); ++line) {
        std::memcpy(scan_line(line), blank_row.data(), blank_row.size());
    }
}

}  // namespace

// Rows 0 to n - 1 scroll off the top; their slots come back as rows 100 - n to 99.
void scroll_up(std::int16_t n) {
    const int rows = std::clamp<int>(n, 0, SCROLL_UP_LIMIT);
    if (rows == 0) {
        return;
    }
    LinePlaces& places = adapter_memory.line_places;
    LinePlaces freed;
    copy_rows(row_entry(places, 0), rows, freed.data());
    copy_rows(row_entry(places, rows), SHOWN_BANK_ROWS - rows, row_entry(places, 0));
    copy_rows(freed.data(), rows, row_entry(places, SHOWN_BANK_ROWS - rows));
    blank_rows(SHOWN_BANK_ROWS - rows, rows);
}

// New rows n to 50 show old rows 0 to 50 - n, new rows 51 to 99 - n old rows
// 51 + n to 99. The old rows in between (2n of them; at n = 50 all but row 0) are
// lost, and their slots come back as the blank rows: 0 to n - 1, and those below
// the lower part. Row 50 shows the upper part's row, so the upper part keeps
// 51 - n rows and the lower 49 - n.
void scroll_converge(std::int16_t n) {
    const int rows = std::clamp<int>(n, 0, SCROLL_CONVERGE_LIMIT);
    if (rows == 0) {
        return;
    }
    LinePlaces& places = adapter_memory.line_places;
    LinePlaces old = places;
    const int upper = MIDDLE_ROW + 1 - rows;
    const int lower = std::max(0, MIDDLE_ROW - 1 - rows);
    const int lower_end = MIDDLE_ROW + 1 + lower;
    copy_rows(row_entry(old, 0), upper, row_entry(places, rows));
    copy_rows(row_entry(old, MIDDLE_ROW + 1 + rows), lower, row_entry(places, MIDDLE_ROW + 1));
    const std::uint16_t* lost = row_entry(old, upper);
    copy_rows(lost, rows, row_entry(places, 0));
    copy_rows(lost + 2 * rows, SHOWN_BANK_ROWS - lower_end, row_entry(places, lower_end));
    blank_rows(0, rows);
    blank_rows(lower_end, SHOWN_BANK_ROWS - lower_end);
}

}  // namespace zephyra

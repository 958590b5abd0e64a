// Both effects work on the table of where the shown rows lie (see
// platform/adapter_memory.h), not on the rows: a bank row that moves keeps its
// slot and only its place in the table changes, and the slots of the rows that
// are lost come back, blanked, as the rows that become free. Scrolling up turns
// the table's ring; converging rearranges its 100 entries. Either way the cost
// is the table and the rows blanked, and no pixel is looked at. Both banks move
// alike, so one table serves both. The last 192 bytes of each bank are never
// shown and neither read nor written.
#include "raster/scroll.h"

#include <algorithm>
#include <cstring>

#include "raster/frame_buffer.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

constexpr int MIDDLE_ROW = SHOWN_BANK_ROWS / 2;

void blank_rows(int from_row, int rows) {
    std::uint8_t* const memory = adapter_memory.stored.data();
    const std::uint16_t* const places = shown_rows();
    for (int row = from_row; row < from_row + rows; ++row) {
        std::uint8_t* const slot = memory + places[row];
        std::memcpy(slot, blank_row.data(), blank_row.size());
        std::memcpy(slot + BANK_BYTES, blank_row.data(), blank_row.size());
    }
}

// Copies `rows` entries of the ring, from bank row `from` on, to `to`. They are
// read from the table's second copy, entries 100 to 199, which a new table
// written over entries 0 to 99 leaves alone.
void copy_ring(int from, int rows, std::uint16_t* to) {
    const std::uint16_t* const ring = adapter_memory.row_places.data() + SHOWN_BANK_ROWS;
    const int at = (adapter_memory.first_row + from) % SHOWN_BANK_ROWS;
    const int before_end = std::min(rows, SHOWN_BANK_ROWS - at);
    std::memmove(to, ring + at, static_cast<std::size_t>(before_end) * sizeof(std::uint16_t));
    if (rows > before_end) {
        std::memmove(to + before_end, ring,
                     static_cast<std::size_t>(rows - before_end) * sizeof(std::uint16_t));
    }
}

}  // namespace

// Rows 0 to n - 1 scroll off the top; turning the ring by n brings their slots
// back as rows 100 - n to 99.
void scroll_up(std::int16_t n) {
    const int rows = std::clamp<int>(n, 0, SCROLL_UP_LIMIT);
    if (rows == 0) {
        return;
    }
    const int first = adapter_memory.first_row + rows;
    adapter_memory.first_row = first >= SHOWN_BANK_ROWS ? first - SHOWN_BANK_ROWS : first;
    blank_rows(SHOWN_BANK_ROWS - rows, rows);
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
    std::uint16_t* const table = adapter_memory.row_places.data();
    copy_ring(upper, rows, table);
    copy_ring(0, upper, table + rows);
    copy_ring(SHOWN_BANK_ROWS - lower, lower, table + MIDDLE_ROW + 1);
    copy_ring(upper + rows, SHOWN_BANK_ROWS - lower_end, table + lower_end);
    adapter_memory.first_row = 0;
    blank_rows(0, rows);
    blank_rows(lower_end, SHOWN_BANK_ROWS - lower_end);
    // Last: read back at once, the entries just written would wait for their writes.
    std::memcpy(table + SHOWN_BANK_ROWS, table, SHOWN_BANK_ROWS * sizeof(std::uint16_t));
}

}  // namespace zephyra

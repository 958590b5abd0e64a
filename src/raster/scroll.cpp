// SPDX-License-Identifier: GPL-2.0-or-later
// Both effects work bank by bank with block moves and never look at a pixel. The
// last 192 bytes of each bank are never shown and neither read nor written.
#include "raster/scroll.h"

#include <algorithm>
#include <cstring>

#include "raster/frame_buffer.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

std::uint8_t* bank_row(int bank, int row) {
    return screen_base.data() + bank * BANK_BYTES + row * BANK_ROW_BYTES;
}

void move_rows(int bank, int to_row, int from_row, int rows) {
    std::memmove(bank_row(bank, to_row), bank_row(bank, from_row),
                 static_cast<std::size_t>(rows * BANK_ROW_BYTES));
}

void blank_rows(int bank, int from_row, int rows) {
    for (int row = from_row; row < from_row + rows; ++row) {
        std::memcpy(bank_row(bank, row), blank_row.data(), blank_row.size());
    }
}

}  // namespace

void scroll_up(std::int16_t n) {
    const int rows = std::clamp<int>(n, 0, SCROLL_UP_LIMIT);
    for (int bank = 0; bank < 2; ++bank) {
        move_rows(bank, 0, rows, SHOWN_BANK_ROWS - rows);
        blank_rows(bank, SHOWN_BANK_ROWS - rows, rows);
    }
}

// Row 50 first receives old row 50 + n from the lower half and is then
// overwritten by old row 50 - n from the upper half: the upper part keeps 51 - n
// rows, the lower 49 - n. The upper move goes from the middle upwards, which one
// overlapping block move reproduces.
void scroll_converge(std::int16_t n) {
    const int rows = std::clamp<int>(n, 0, SCROLL_CONVERGE_LIMIT);
    constexpr int middle = SHOWN_BANK_ROWS / 2;
    for (int bank = 0; bank < 2; ++bank) {
        move_rows(bank, middle, middle + rows, middle - rows);
        blank_rows(bank, SHOWN_BANK_ROWS - rows, rows);
        move_rows(bank, rows, 0, middle + 1 - rows);
        blank_rows(bank, 0, rows);
    }
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The colour graphics adapter's memory as a record: its bytes and the table of
// where its shown rows lie (adapter_memory.h says how they are laid out and
// gives the procedures over them). The platform's record holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shared/frame_layout.h"

namespace zephyra {

// Bytes at the end of each bank that no scan line shows.
inline constexpr int HIDDEN_BANK_BYTES = BANK_BYTES - SHOWN_BANK_ROWS * BANK_ROW_BYTES;

// Entries of the line table's ring: one for every scan line.
inline constexpr int LINE_RING = PICTURE_HEIGHT;

// The line table in the adapter's order, twice over: entry i is row_offset(i mod 200).
constexpr std::array<std::uint16_t, 2 * LINE_RING> lines_in_order() {
    std::array<std::uint16_t, 2 * LINE_RING> places{};
    for (int i = 0; i < 2 * LINE_RING; ++i) {
        places[static_cast<std::size_t>(i)] = row_offset(i % LINE_RING);
    }
    return places;
}

struct AdapterMemory {
    // The bytes, bank 0 from 0 and bank 1 from 0x2000. Within each bank the 100
    // row slots come first, in the order the table gives, then the hidden bytes.
    std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> stored{};

    // The line table: scan line y (0-199) shows the 80 bytes at offset
    // line_places[first_line + y] of `stored`. Its even entries are bank 0's
    // table of row slots, its odd ones bank 1's; both banks always scroll alike,
    // so bank row r is the pair of entries 2r and 2r + 1, the second 0x2000
    // beyond the first. The table is a ring of 200 entries from `first_line`
    // (even, 0-198), kept twice over (entry i + 200 equals entry i), so that the
    // 200 entries from `first_line` on are the scan lines in order: scrolling up
    // only moves `first_line`. Starts in the adapter's order; only the scroll
    // effects and a mode set change it.
    std::array<std::uint16_t, 2 * LINE_RING> line_places = lines_in_order();
    std::int32_t first_line = 0;
};

using FrameImage = std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>;

}  // namespace zephyra

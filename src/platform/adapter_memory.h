// SPDX-License-Identifier: GPL-2.0-or-later
// The colour graphics adapter's memory: the 16,384-byte image that the display
// shows in the 640 x 200 two-colour mode (laid out as shared/frame_layout.h
// says). The raster primitives write it, the console text service draws
// characters into it, and the back ends present it.
//
// The bytes are the adapter's, but the shown rows are not kept in their
// interlaced order: every tracking pass scrolls the whole picture, and moving
// 16,000 bytes each time would cost more than all the rest of a pass. Each bank
// keeps its 100 shown rows in its 100 row slots (80 bytes each, the first 8,000
// bytes of the bank), and a table says which slot shows at which scan line; a
// scroll changes the table and blanks the slots that come free, and moves no
// row. The 192 bytes at the end of each bank, never shown, lie where the adapter
// has them. Whoever addresses the picture by scan line asks the table
// (`line_place`, `shown_lines`); whoever addresses it by the adapter's offsets
// (`adapter_byte`) or needs all of it in the adapter's order (`frame_image`)
// has it laid out as the adapter would hold it.
//
// The record is plain data: a copy of it is a copy of the picture.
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

// The adapter's memory; cleared by a mode set and by the platform's reset.
extern AdapterMemory adapter_memory;

using FrameImage = std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>;

// Where scan lines 0 to 199 lie in adapter_memory.stored, in order; valid until
// the next scroll.
inline const std::uint16_t* shown_lines() {
    return adapter_memory.line_places.data() + adapter_memory.first_line;
}

// Offset in adapter_memory.stored of scan line y's 80 bytes, 0 <= y <= 199.
inline int line_place(int y) { return shown_lines()[y]; }

// The 80 bytes of scan line y, 0 <= y <= 199.
inline std::uint8_t* scan_line(int y) { return adapter_memory.stored.data() + line_place(y); }

// The byte at `offset` (0 to 16,383) of the adapter's interlaced layout.
std::uint8_t& adapter_byte(int offset);

// All bytes zero, the rows back in the adapter's order.
void clear_adapter_memory();

// The memory laid out as the adapter holds it: what a dump of it shows.
FrameImage frame_image();
// The same, into `image` (a face's picture, made without a copy in between).
void lay_out_frame(FrameImage& image);

}  // namespace zephyra

// The colour graphics adapter's memory: the 16,384-byte image that the display
// shows in the 640 x 200 two-colour mode (laid out as shared/frame_layout.h
// says). The raster primitives write it, the console text service draws
// characters into it, and the back ends present it.
//
// The bytes are the adapter's, but the shown rows are not kept in their
// interlaced order: every tracking pass scrolls the whole picture, and moving
// 16,000 bytes each time would cost more than all the rest of a pass. Each bank
// keeps its 100 shown rows in its own 100 row slots (80 bytes each, the first
// 8,000 bytes of the bank), and a table says which slot shows at which scan
// line; a scroll rewrites that table and blanks the slots that come free, and
// moves no row. The 192 bytes at the end of each bank, never shown, lie where
// the adapter has them. Whoever addresses the picture by scan line asks the
// table (`line_place`); whoever addresses it by the adapter's offsets
// (`adapter_byte`) or needs all of it in the adapter's order (`frame_image`,
// `for_each_frame_piece`) has it laid out as the adapter would hold it.
//
// The record is plain data: a copy of it is a copy of the picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "shared/frame_layout.h"

namespace zephyra {

// Bytes at the end of each bank that no scan line shows.
inline constexpr int HIDDEN_BANK_BYTES = BANK_BYTES - SHOWN_BANK_ROWS * BANK_ROW_BYTES;

// Where scan line y lies in the adapter's own order; the places the table starts with.
constexpr std::array<std::uint16_t, PICTURE_HEIGHT> interlaced_places() {
    std::array<std::uint16_t, PICTURE_HEIGHT> places{};
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        places[static_cast<std::size_t>(y)] = row_offset(y);
    }
    return places;
}

struct AdapterMemory {
    // The bytes, bank 0 from 0 and bank 1 from 0x2000. Within each bank the 100
    // row slots come first, in the order of `line_places`, then the hidden bytes.
    alignas(64) std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> stored{};

    // For every scan line y (0-199), the offset in `stored` of its 80 bytes. The
    // entries of the even lines are bank 0's table, those of the odd lines bank
    // 1's: each bank's entries name each of that bank's 100 slots once. Both
    // banks scroll alike, so a bank row r is the pair of entries 2r and 2r + 1.
    // Starts in the adapter's order; only the scroll effects and a mode set
    // change it.
    std::array<std::uint16_t, PICTURE_HEIGHT> line_places = interlaced_places();
};

// The adapter's memory; cleared by a mode set and by the platform's reset.
extern AdapterMemory adapter_memory;

using FrameImage = std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>;

// Offset in adapter_memory.stored of the first byte of scan line y, 0 <= y <= 199.
inline int line_place(int y) { return adapter_memory.line_places[static_cast<std::size_t>(y)]; }

// The 80 bytes of scan line y, 0 <= y <= 199.
inline std::uint8_t* scan_line(int y) { return adapter_memory.stored.data() + line_place(y); }

// The byte at `offset` (0 to 16,383) of the adapter's interlaced layout.
std::uint8_t& adapter_byte(int offset);

// All bytes zero, the rows back in the adapter's order.
void clear_adapter_memory();

// Hands the memory to `piece(bytes)` as consecutive spans in the adapter's
// order: bank 0's rows 0 to 99 and its hidden bytes, then bank 1's.
template <typename Piece>
void for_each_frame_piece(Piece piece) {
    for (int bank = 0; bank < 2; ++bank) {
        for (int row = 0; row < SHOWN_BANK_ROWS; ++row) {
            piece(std::span<const std::uint8_t>(scan_line(2 * row + bank), BANK_ROW_BYTES));
        }
        const std::size_t hidden = static_cast<std::size_t>(bank * BANK_BYTES + BANK_BYTES) -
                                   static_cast<std::size_t>(HIDDEN_BANK_BYTES);
        piece(std::span<const std::uint8_t>(adapter_memory.stored.data() + hidden,
                                            HIDDEN_BANK_BYTES));
    }
}

// The memory laid out as the adapter holds it: what a dump of it shows.
FrameImage frame_image();

// Whether `image` holds what the memory laid out would.
bool frame_matches(std::span<const std::uint8_t, ADAPTER_MEMORY_BYTES> image);

}  // namespace zephyra

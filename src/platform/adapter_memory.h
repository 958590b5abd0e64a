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
// The record (adapter_record.h) is plain data, held in the platform's record
// (platform.adapter): a copy of it is a copy of the picture.
#pragma once

#include <cstdint>

#include "platform/adapter_record.h"
#include "platform/platform_state.h"

namespace zephyra {

// Where scan lines 0 to 199 lie in platform.adapter.stored, in order; valid until
// the next scroll.
inline const std::uint16_t* shown_lines() {
    return platform.adapter.line_places.data() + platform.adapter.first_line;
}

// Offset in platform.adapter.stored of scan line y's 80 bytes, 0 <= y <= 199.
inline int line_place(int y) { return shown_lines()[y]; }

// The 80 bytes of scan line y, 0 <= y <= 199.
inline std::uint8_t* scan_line(int y) { return platform.adapter.stored.data() + line_place(y); }

// The byte at `offset` (0 to 16,383) of the adapter's interlaced layout.
std::uint8_t& adapter_byte(int offset);

// All bytes zero, the rows back in the adapter's order.
void clear_adapter_memory();

// The memory laid out as the adapter holds it: what a dump of it shows.
FrameImage frame_image();
// The same, into `image` (a face's picture, made without a copy in between).
void lay_out_frame(FrameImage& image);

}  // namespace zephyra

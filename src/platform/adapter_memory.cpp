// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/adapter_memory.h"

#include <algorithm>
#include <type_traits>

namespace zephyra {

// A snapshot of the run copies the record as it is.
static_assert(std::is_trivially_copyable_v<AdapterMemory>);

std::uint8_t& adapter_byte(int offset) {
    const int bank = offset / BANK_BYTES;
    const int within = offset % BANK_BYTES;
    if (within >= SHOWN_BANK_ROWS * BANK_ROW_BYTES) {
        return platform.adapter.stored[static_cast<std::size_t>(offset)];
    }
    const int row = within / BANK_ROW_BYTES;
    return scan_line(2 * row + bank)[within % BANK_ROW_BYTES];
}

void clear_adapter_memory() { platform.adapter = AdapterMemory{}; }

// Bank by bank: the rows in order, then the hidden bytes. Rows whose slots follow
// each other are copied as one block (the ring keeps most of them so), and the
// hidden bytes with the last row when it has the last slot.
FrameImage frame_image() {
    FrameImage image;
    lay_out_frame(image);
    return image;
}

void lay_out_frame(FrameImage& image) {
    const std::uint8_t* const memory = platform.adapter.stored.data();
    const std::uint16_t* const lines = shown_lines();
    std::uint8_t* out = image.data();
    for (int bank = 0; bank < 2; ++bank) {
        int start = lines[bank];
        int end = start;
        for (int row = 0; row <= SHOWN_BANK_ROWS; ++row) {
            const bool hidden = row == SHOWN_BANK_ROWS;
            const int next =
                hidden ? bank * BANK_BYTES + BANK_BYTES - HIDDEN_BANK_BYTES : lines[2 * row + bank];
            if (next != end) {
                out = std::copy(memory + start, memory + end, out);
                start = next;
            }
            end = next + (hidden ? HIDDEN_BANK_BYTES : BANK_ROW_BYTES);
        }
        out = std::copy(memory + start, memory + end, out);
    }
}

}  // namespace zephyra

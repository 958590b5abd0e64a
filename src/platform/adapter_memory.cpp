#include "platform/adapter_memory.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace zephyra {

// A snapshot of the run copies the record as it is.
static_assert(std::is_trivially_copyable_v<AdapterMemory>);

AdapterMemory adapter_memory;

std::uint8_t& adapter_byte(int offset) {
    const int bank = offset / BANK_BYTES;
    const int within = offset % BANK_BYTES;
    if (within >= SHOWN_BANK_ROWS * BANK_ROW_BYTES) {
        return adapter_memory.stored[static_cast<std::size_t>(offset)];
    }
    const int row = within / BANK_ROW_BYTES;
    return scan_line(2 * row + bank)[within % BANK_ROW_BYTES];
}

void clear_adapter_memory() { adapter_memory = AdapterMemory{}; }

FrameImage frame_image() {
    FrameImage image;
    std::uint8_t* out = image.data();
    for_each_frame_piece([&out](std::span<const std::uint8_t> piece) {
        out = std::copy(piece.begin(), piece.end(), out);
    });
    return image;
}

bool frame_matches(std::span<const std::uint8_t, ADAPTER_MEMORY_BYTES> image) {
    const std::uint8_t* at = image.data();
    bool same = true;
    for_each_frame_piece([&at, &same](std::span<const std::uint8_t> piece) {
        same = same && std::memcmp(at, piece.data(), piece.size()) == 0;
        at += piece.size();
    });
    return same;
}

}  // namespace zephyra

// The frame buffer in the adapter's interlaced two-bank layout, and pixel plotting.
//
// Bank 0 (offsets 0 to 0x1FFF) holds the even scan lines, bank 1 (from 0x2000) the
// odd ones; scan line y starts at 0x2000 * (y mod 2) + 80 * (y div 2). A bank row
// is 80 bytes; the first 100 of each bank are shown, the last 192 bytes of a bank
// never are. Within a byte, bit 7 is the leftmost of its eight pixels.
#pragma once

#include <array>
#include <cstdint>

#include "platform/adapter_memory.h"

namespace zephyra {

inline constexpr int BANK_BYTES = 0x2000;
inline constexpr int BANK_ROW_BYTES = 80;
inline constexpr int SHOWN_BANK_ROWS = 100;
inline constexpr std::uint8_t DRAW_MODE_XOR = 0x80;
inline constexpr std::uint8_t DRAW_MODE_OR = 0x00;

// Start of the frame buffer: the adapter's memory.
inline std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>& screen_base = adapter_memory;

// Offset of the first byte of scan line y; defined for 0 <= y <= 199. Computed
// with shifts and adds only: 0x2000 * (y mod 2) + 80 * (y div 2).
inline std::uint16_t row_offset(std::int16_t y) {
    const std::uint32_t uy = static_cast<std::uint16_t>(y);
    const std::uint32_t even = uy & 0xFFFEu;
    return static_cast<std::uint16_t>(((uy & 1u) << 13) + (even << 5) + (even << 3));
}

// Draws pixel (x, y) in the current draw_mode if it lies inside the clip rectangle.
void plot(std::int16_t x, std::int16_t y);

}  // namespace zephyra

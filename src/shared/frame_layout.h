// SPDX-License-Identifier: GPL-2.0-or-later
// The layout of the colour graphics adapter's memory in the 640 x 200 two-colour
// mode, which the program, the raster code and every presenter of the picture
// speak in. The memory is interlaced in two banks: bank 0 (offsets 0 to 0x1FFF)
// holds the even scan lines, bank 1 (from 0x2000) the odd ones. A bank row is 80
// bytes, one scan line of 640 pixels, bit 7 of each byte the leftmost of its
// eight; the first 100 rows of each bank are shown, the last 192 bytes of a bank
// never are.
#pragma once

#include <cstdint>

namespace zephyra {

inline constexpr int ADAPTER_MEMORY_BYTES = 16384;
inline constexpr int BANK_BYTES = 0x2000;
inline constexpr int BANK_ROW_BYTES = 80;
inline constexpr int SHOWN_BANK_ROWS = 100;
inline constexpr int PICTURE_WIDTH = 640;
inline constexpr int PICTURE_HEIGHT = 200;

// Offset of the first byte of scan line y, 0x2000 * (y mod 2) + 80 * (y div 2);
// defined for 0 <= y <= 199. Computed with shifts and adds only, as the drawing
// code's inner loops want it.
constexpr std::uint16_t row_offset(int y) {
    const std::uint32_t uy = static_cast<std::uint16_t>(y);
    const std::uint32_t even = uy & 0xFFFEu;
    return static_cast<std::uint16_t>(((uy & 1u) << 13) + (even << 5) + (even << 3));
}

}  // namespace zephyra

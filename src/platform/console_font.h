// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
namespace zephyra {
inline constexpr int FONT_FIRST_CHAR = 0x20;
inline constexpr int FONT_LAST_CHAR = 0x7E;
// Glyph rows of a character, top row first, bit 7 the leftmost pixel; characters outside the
// printable range draw as a blank cell.
const std::array<std::uint8_t, 8>& glyph_for(std::uint8_t character);
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The frame buffer (the adapter's memory, in its interlaced two-bank layout; see
// platform/adapter_memory.h) and pixel plotting. The primitives find a scan
// line's bytes through line_place, which knows where the scroll effects have
// left each row.
#pragma once

#include <array>
#include <cstdint>

#include "platform/adapter_memory.h"

namespace zephyra {

inline constexpr std::uint8_t DRAW_MODE_XOR = 0x80;
inline constexpr std::uint8_t DRAW_MODE_OR = 0x00;

// Start of the frame buffer: the adapter's stored bytes, which line_place indexes.
inline std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>& screen_base = platform.adapter.stored;

// Draws pixel (x, y) in the current draw_mode if it lies inside the clip rectangle.
void plot(std::int16_t x, std::int16_t y);

}  // namespace zephyra

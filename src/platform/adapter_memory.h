// The colour graphics adapter's memory: the 16,384-byte image that the display
// shows in the 640 x 200 two-colour mode (laid out as shared/frame_layout.h
// says). The raster primitives write it, the console text service draws
// characters into it, and the back ends present it.
#pragma once

#include <array>
#include <cstdint>

#include "shared/frame_layout.h"

namespace zephyra {

using AdapterMemory = std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>;

alignas(64) extern AdapterMemory adapter_memory;

}  // namespace zephyra

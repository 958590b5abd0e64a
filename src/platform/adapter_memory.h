// The colour graphics adapter's memory: the 16,384-byte image that the display
// shows in the 640 x 200 two-colour mode. The raster primitives write it, the
// console text service draws characters into it, and the back end presents it.
#pragma once

#include <array>
#include <cstdint>

namespace zephyra {

inline constexpr int ADAPTER_MEMORY_BYTES = 16384;

extern std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> adapter_memory;

}  // namespace zephyra

#include "platform/adapter_memory.h"

namespace zephyra {

std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> adapter_memory{};

}  // namespace zephyra

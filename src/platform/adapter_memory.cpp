#include "platform/adapter_memory.h"

namespace zephyra {

// Aligned to a cache line: every pass's scroll moves nearly all of it, and the
// block moves run fastest from and to aligned lines.
alignas(64) AdapterMemory adapter_memory{};

}  // namespace zephyra

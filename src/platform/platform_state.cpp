// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/platform_state.h"

#include "platform/adapter_memory.h"

namespace zephyra {

PlatformState platform;

void reset_platform_state() {
    platform = PlatformState{};
    clear_adapter_memory();
}

}  // namespace zephyra

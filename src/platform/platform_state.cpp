// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/platform_state.h"

#include <memory>
#include <type_traits>

namespace zephyra {

PlatformState platform;

// A checkpoint of the run copies the record as it is.
static_assert(std::is_trivially_copyable_v<PlatformState>);

// Made afresh in place: the record holds the adapter's 16 KiB, too much for a
// temporary on the page's small stack.
void reset_platform_state() {
    std::destroy_at(&platform);
    std::construct_at(&platform);
}

}  // namespace zephyra

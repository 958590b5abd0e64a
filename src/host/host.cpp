// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/host.h"

#include "host/run_state.h"

namespace zephyra {

void use_host(const Host& chosen) { run_state.host = &chosen; }

const Host& host() { return *run_state.host; }

}  // namespace zephyra

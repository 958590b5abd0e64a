// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/run_state.h"

namespace zephyra {

RunState run_state;

void reset_run_state() { run_state = RunState{}; }

}  // namespace zephyra

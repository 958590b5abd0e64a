// SPDX-License-Identifier: GPL-2.0-or-later
#include "shared/program_state.h"

namespace zephyra {

ProgramState state;

void reset_program_state() { state = ProgramState{}; }

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/program_end.h"

namespace zephyra {

void end_program(int exit_status) { throw ProgramEnd{exit_status}; }

}  // namespace zephyra

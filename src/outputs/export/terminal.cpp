// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/terminal.h"

#include <unistd.h>

namespace zephyra {

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace zephyra

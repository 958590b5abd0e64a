// SPDX-License-Identifier: GPL-2.0-or-later
// Outputs that would destroy what the run is given: two outputs naming one file
// (the last to be written would win), or an output naming the replay or the
// input script (the run would replace what it reads). Names are compared by the
// file they reach (output_target.h), so a symbolic link, /dev/stdout or another
// spelling of the same path counts too.
#pragma once

#include <string>

#include "shell/run_options.h"

namespace zephyra {

// Empty, or the bad command line's message naming the two.
std::string output_clash(const RunOptions& options);

}  // namespace zephyra

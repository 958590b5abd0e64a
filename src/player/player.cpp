// SPDX-License-Identifier: GPL-2.0-or-later
#include "player/player.h"

#include "host/program_end.h"
#include "host/run_hook.h"

namespace zephyra {

void seek_to(std::uint64_t passes, AfterSeek after) {
    seek_goal.passes = passes;
    seek_goal.after = after;
    if (passes <= passes_finished()) {
        throw RunRestart{};
    }
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/seek.h"

#include "host/run_hook.h"

namespace zephyra {

SeekGoal seek_goal;

bool seek_under_way() { return seek_goal.passes.has_value(); }

std::optional<AfterSeek> seek_reached() {
    if (!seek_goal.passes || *seek_goal.passes != passes_finished()) {
        return std::nullopt;
    }
    seek_goal.passes.reset();
    return seek_goal.after;
}

void seek_stalled() { seek_goal.passes.reset(); }

}  // namespace zephyra

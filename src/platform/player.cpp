/*
 * Holds the session's seek target: seek_to sets it and restarts the run when the target is not
 * ahead, and seek_reached or seek_stalled clears it.
 */
#include "platform/player.h"

#include "platform/program_end.h"
#include "platform/run_hook.h"

namespace zephyra {

PlayerSession player;

void reset_player() { player = PlayerSession{}; }

void seek_to(std::uint64_t passes, AfterSeek after) {
    player.seek_target = passes;
    player.after_seek = after;
    // Equal counts restart too: seeking to 5 with 5 passes finished throws, and the run computed
    // again reaches 5 from its start.
    if (passes <= passes_finished()) {
        throw RunRestart{};
    }
}

bool seeking() { return player.seek_target.has_value(); }

std::optional<AfterSeek> seek_reached() {
    if (!player.seek_target || *player.seek_target != passes_finished()) {
        return std::nullopt;
    }
    player.seek_target.reset();
    return player.after_seek;
}

void seek_stalled() { player.seek_target.reset(); }

}  // namespace zephyra

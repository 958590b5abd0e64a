#include "player/player.h"

#include "host/program_end.h"
#include "host/run_hook.h"
#include "shell/checkpoints.h"

namespace zephyra {

void seek_to(std::uint64_t passes, AfterSeek after) {
    seek_goal.passes = passes;
    seek_goal.after = after;
    // Back, or on past a checkpoint: the run goes on from the nearest checkpoint
    // (or its start). On a little way: it runs ahead from where it stands.
    const std::optional<std::uint64_t> checkpoint = checkpoint_before(passes);
    if (passes <= passes_finished() || (checkpoint && *checkpoint > passes_finished())) {
        throw RunRestart{};
    }
}

}  // namespace zephyra

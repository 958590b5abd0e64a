// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build's entry point: each replay the page loads is one run of the
// program on the browser back end, exactly as the desktop program runs one. Seeks
// and playing again happen inside the run (run_program computes it again); a new
// replay ends it and starts the next.
#include "app/options.h"
#include "backends/browser/browser_host.h"
#include "shell/reckoning.h"
#include "shell/run.h"

namespace {

using namespace zephyra;

RunOptions options_for(const BrowserRun& run) {
    RunOptions options;
    options.has_replay = true;
    options.replay_bytes = run.replay;
    options.no_mouse = !run.mouse;
    options.seed = run.seed;
    if (run.pass_limit != 0) {
        options.passes = run.pass_limit;
    }
    if (run.start_at != 0 || !run.autoplay) {
        options.start_at = run.start_at;
        options.start_at_plays = run.autoplay;
    }
    options.host.passes_per_second = run.passes_per_second;
    options.host.volume_percent = run.volume_percent;
    options.host.loop = run.loop;
    options.host.idle_limit_ms = run.idle_limit_ms;
    return options;
}

// Where the replay ends, for the timeline, and its chapters, reckoned ahead as
// the desktop does; a run that ends at a pass limit before that has its
// timeline end there.
void reckon(RunOptions& options) {
    RunOptions reckoning = options;
    reckoning.passes.reset();
    ReplayReckoning reckoned = reckon_replay(reckoning, {});
    options.host.replay_passes = reckoned.replay_passes;
    if (options.passes &&
        (reckoned.replay_passes == 0 || reckoned.replay_passes > *options.passes)) {
        options.host.replay_passes = *options.passes;
    }
    options.host.chapters = std::move(reckoned.chapters);
}

}  // namespace

int main() {
    for (;;) {
        // The page hands over the replay's bytes, for the reckoning of its
        // length and for the run.
        RunOptions options = options_for(browser_next_run());
        reckon(options);
        browser_run_ended(run_program(options, {}, browser_host()));
    }
}

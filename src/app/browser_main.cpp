// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build's entry point: each replay the page loads is one run of the
// program on the browser back end, exactly as the desktop program runs one. Seeks
// and playing again happen inside the run (run_program computes it again); a new
// replay ends it and starts the next.
#include <string>

#include "app/options.h"
#include "backends/browser/browser_host.h"
#include "shell/run.h"

namespace {

using namespace zephyra;

RunOptions options_for(const BrowserRun& run) {
    RunOptions options;
    options.replay_path = std::string(BROWSER_REPLAY_PATH);
    options.has_replay = true;
    options.no_mouse = !run.mouse;
    options.seed = run.seed;
    if (run.pass_limit != 0) {
        options.passes = run.pass_limit;
    }
    options.host.passes_per_second = run.passes_per_second;
    options.host.volume_percent = run.volume_percent;
    return options;
}

}  // namespace

int main() {
    for (;;) {
        const BrowserRun run = browser_next_run();
        browser_run_ended(run_program(options_for(run), {}, browser_host()));
    }
}

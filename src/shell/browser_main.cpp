// The browser build's entry point: the page asks for runs (a replay it loaded, a
// seek, a restart), and each is one run of the program on the browser back end,
// exactly as the desktop program runs one. A run's last picture stays on the page
// when it ends, through a consumer of the run like the desktop's file outputs.
#include <array>
#include <string>

#include "platform/browser_host.h"
#include "shell/options.h"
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

bool open_page(const RunOptions& /*options*/, std::string& /*message*/) { return true; }

bool finish_page(std::string& /*message*/) {
    browser_keep_final_picture();
    return true;
}

void abandon_page() {}

constexpr RunConsumer PAGE{
    .name = "page",
    .open = open_page,
    .finish = finish_page,
    .abandon = abandon_page,
};

}  // namespace

int main() {
    const std::array consumers = {PAGE};
    for (;;) {
        const BrowserRun run = browser_next_run();
        browser_run_ended(run_program(options_for(run), {}, browser_host(), consumers));
    }
}

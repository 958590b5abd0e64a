// SPDX-License-Identifier: GPL-2.0-or-later
// Arbitrary bytes as a replay file, loaded from disk under the text rules and
// played headless twice: once with the mouse driver and once without. The event
// limit lets every code of the replay be decoded and then gives auto-draw a few
// hundred events more, so a run's cost follows the input's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/options.h"
#include "fuzz_support.h"
#include "shell/run.h"

namespace {

constexpr std::uint64_t EXTRA_EVENTS = 300;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    zephyra::fuzz::silence_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephyra;
    const std::string path = fuzz::write_scratch_file("replay", data, size);
    for (const bool mouse : {true, false}) {
        RunOptions options;
        options.headless = true;
        options.no_mouse = !mouse;
        options.seed = 1;
        options.max_events = size + EXTRA_EVENTS;
        options.has_replay = true;
        options.replay_path = path;
        fuzz::expect_status(run_program(options), {EXIT_NORMAL});
    }
    return 0;
}

// SPDX-License-Identifier: GPL-2.0-or-later
// Arbitrary bytes as an input script, played headless against a small replay.
// The first byte picks the replay from a few that hand over to live input in
// different tools; the rest is the script. A script that does not parse must be
// refused with a message naming its line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/options.h"
#include "fuzz_support.h"
#include "host/program_end.h"
#include "platform/input_script.h"
#include "shell/run.h"

namespace {

// Each ends its recorded part inside a tool that goes on with live input.
constexpr std::array<std::string_view, 6> REPLAYS = {
    "F^M^P",                // freehand
    "L^M^M^P",              // line
    "M^M^L ^P",             // joined lines, a left click between
    "2C^M^M^P^~\n7\n-3\n",  // circle after a count and a recorded position
    "B^H^<^=^U",            // box; F2 colour, F3 marker, Shift-F2 converging scroll
    "A",                    // auto-draw, stopped by the first scripted key
};

constexpr std::uint64_t MAX_EVENTS = 4000;

std::array<std::string, REPLAYS.size()> replay_paths;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    zephyra::fuzz::silence_standard_output();
    for (std::size_t i = 0; i < REPLAYS.size(); ++i) {
        const std::string_view replay = REPLAYS[i];
        replay_paths[i] = zephyra::fuzz::write_scratch_file(
            "script-replay-" + std::to_string(i),
            reinterpret_cast<const std::uint8_t*>(replay.data()), replay.size());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephyra;
    if (size == 0) {
        return 0;
    }
    const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);
    ScriptParse parsed = parse_input_script(script);
    if (!parsed.error.empty()) {
        fuzz::expect(parsed.entries.empty() && parsed.error.starts_with("line "),
                     "a refused script names its line and yields no entry");
        return 0;
    }
    RunOptions options;
    options.headless = true;
    options.seed = 7;
    options.max_events = MAX_EVENTS;
    options.has_replay = true;
    options.replay_path = replay_paths[data[0] % REPLAYS.size()];
    fuzz::expect_status(run_program(options, parsed.entries), {EXIT_NORMAL, EXIT_INTERRUPTED});
    return 0;
}

// SPDX-License-Identifier: GPL-2.0-or-later
// What loading a replay costs the window and the page before its first picture:
// the file read once and reckoned ahead, a headless run up to the replay's end
// that gives the timeline's length and the chapters. Beside it, the reckoning
// as it was before chapters: the same run watched for the replay's end alone.
// The 32,000-byte replay is the longest a replay can be.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "backends/headless/headless_host.h"
#include "bench_support.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "shared/program_state.h"
#include "shell/reckoning.h"
#include "shell/run.h"

namespace zephyra {
namespace {

RunOptions long_replay_options() {
    RunOptions options;
    options.has_replay = true;
    options.replay_path = write_replay("zephyra-bench-load.rep", long_replay());
    return options;
}

void BM_LoadReplay32000(benchmark::State& bench) {
    const RunOptions options = long_replay_options();
    std::size_t chapters = 0;
    for (auto _ : bench) {
        RunOptions loading = options;
        loading.replay_bytes = replay_read_once(loading);
        const ReplayReckoning reckoned = reckon_replay(loading, {});
        chapters = reckoned.chapters.size();
        benchmark::DoNotOptimize(reckoned.replay_passes);
    }
    bench.counters["chapters"] = static_cast<double>(chapters);
}
BENCHMARK(BM_LoadReplay32000)->Unit(benchmark::kMillisecond);

void end_at_replay_end(std::uint64_t /*pass*/) {
    if (state.replay_active == 0) {
        end_program(0);
    }
}

constexpr RunConsumer REPLAY_END_ONLY{
    .name = "replay end",
    .open =
        [](const RunOptions& /*options*/, std::string& /*message*/) {
            return add_run_observer(RunObserver{.pass_done = end_at_replay_end});
        },
    .finish = [](std::string& /*message*/) { return true; },
    .abandon = [] {},
};

void BM_LoadReplay32000WithoutChapters(benchmark::State& bench) {
    const RunOptions options = long_replay_options();
    const std::array consumers = {REPLAY_END_ONLY};
    for (auto _ : bench) {
        RunOptions loading = options;
        loading.replay_bytes = replay_read_once(loading);
        loading.headless = true;
        run_program(loading, {}, headless_host(), consumers);
    }
}
BENCHMARK(BM_LoadReplay32000WithoutChapters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zephyra

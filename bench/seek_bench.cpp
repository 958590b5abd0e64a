// SPDX-License-Identifier: GPL-2.0-or-later
// How long a seek takes to reach its pass, as the player makes it: from the
// nearest checkpoint of the run (the window's and the page's way), or, for
// comparison, with the run computed again from its start. A test back end makes
// planned seeks when the run reaches their passes and times the last one alone,
// from the request to the arrival; the run has been past its target before
// (checkpoints are taken on the way).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "bench_support.h"
#include "host/host.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "player/player.h"
#include "shell/run.h"

namespace zephyra {
namespace {

using Clock = std::chrono::steady_clock;

struct PlannedSeek {
    std::uint64_t at_pass;
    std::uint64_t to_pass;
};

std::vector<PlannedSeek> plan;
std::size_t next_seek = 0;
Clock::time_point asked{};
Clock::time_point arrived{};

// Makes the planned seeks in turn; ends the run where the last one arrives.
void show_and_pace() {
    if (seek_under_way()) {
        if (seek_reached() && next_seek == plan.size()) {
            arrived = Clock::now();
            end_program(0);
        }
        return;
    }
    if (next_seek < plan.size() && passes_finished() == plan[next_seek].at_pass) {
        const std::uint64_t to = plan[next_seek++].to_pass;
        asked = Clock::now();
        seek_to(to, AfterSeek::hold);
    }
}

Host seeking_host(bool from_checkpoints) {
    Host host = headless_host();
    host.seeks = from_checkpoints;
    host.show_and_pace = show_and_pace;
    return host;
}

void seek(benchmark::State& bench, const RunOptions& options, std::vector<PlannedSeek> seeks,
          bool from_checkpoints) {
    const Host host = seeking_host(from_checkpoints);
    for (auto _ : bench) {
        plan = seeks;
        next_seek = 0;
        asked = arrived = Clock::time_point{};
        run_program(options, {}, host);
        if (arrived == Clock::time_point{}) {
            bench.SkipWithError("the run ended before the seek arrived");
            return;
        }
        bench.SetIterationTime(std::chrono::duration<double>(arrived - asked).count());
    }
    bench.counters["passes"] = static_cast<double>(seeks.back().to_pass);
}

RunOptions replay_options(const std::string& path) {
    RunOptions options;
    options.headless = true;
    options.seed = 1;
    options.has_replay = true;
    options.replay_path = path;
    return options;
}

// The demo's recording repeated to 32,000 bytes (as the playback benchmark's):
// from its end back to its last pass, and to its middle.
void BM_SeekReplay32000(benchmark::State& bench, std::uint64_t to_pass, bool from_checkpoints) {
    seek(bench, replay_options(write_replay("zephyra-bench-seek.rep", long_replay())),
         {{12400, to_pass}}, from_checkpoints);
}
BENCHMARK_CAPTURE(BM_SeekReplay32000, last_pass, 12390, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_SeekReplay32000, middle, 6195, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_SeekReplay32000, last_pass_from_start, 12390, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

std::string auto_draw() { return write_replay("zephyra-bench-seek-auto.rep", "F1A"); }

// Auto-draw, after the run has been past pass 1,000,000: back to it from ten
// passes on, and on to it from near the start.
void BM_SeekAutoDraw1M(benchmark::State& bench, bool from_checkpoints) {
    seek(bench, replay_options(auto_draw()), {{1000010, 1000000}}, from_checkpoints);
}
BENCHMARK_CAPTURE(BM_SeekAutoDraw1M, back, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_SeekAutoDraw1M, back_from_start, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_SeekAutoDraw1MForward(benchmark::State& bench) {
    seek(bench, replay_options(auto_draw()), {{1000010, 10}, {20, 1000000}}, true);
}
BENCHMARK(BM_SeekAutoDraw1MForward)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// How long a seek takes to reach its pass: the run computed again from its start,
// unseen, as the player does it (the window then shows the picture it reached).
// A test back end seeks back from ten passes after the target to the target and
// times the seek alone, from the request to the arrival.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/options.h"
#include "host/host.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "player/player.h"
#include "shell/run.h"

namespace zephyra {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t target_pass = 0;
Clock::time_point asked{};
Clock::time_point arrived{};

// Seeks back once, ten passes after the target; ends the run where it arrives.
void present_and_pace() {
    if (seeking()) {
        if (seek_reached()) {
            arrived = Clock::now();
            end_program(0);
        }
        return;
    }
    if (passes_finished() == target_pass + 10) {
        asked = Clock::now();
        seek_to(target_pass, AfterSeek::hold);
    }
}

Host seeking_host() {
    Host host = headless_host();
    host.present_and_pace = present_and_pace;
    return host;
}

std::string write_replay(const std::string& name, const std::string& content) {
    const auto path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

void seek(benchmark::State& bench, const RunOptions& options, std::uint64_t target) {
    const Host host = seeking_host();
    target_pass = target;
    for (auto _ : bench) {
        asked = arrived = Clock::time_point{};
        run_program(options, {}, host);
        if (arrived == Clock::time_point{}) {
            bench.SkipWithError("the run ended before the seek arrived");
            return;
        }
        bench.SetIterationTime(std::chrono::duration<double>(arrived - asked).count());
    }
    bench.counters["passes"] = static_cast<double>(target);
}

// The demo's recording repeated to 32,000 bytes (as the playback benchmark's),
// sought to its last pass.
void BM_SeekReplay32000(benchmark::State& bench) {
    std::ifstream file(std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep", std::ios::binary);
    std::string demo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    demo.resize(demo.size() - 3);  // without its closing auto-draw
    std::string replay;
    while (replay.size() < 32000) {
        replay += demo;
    }
    replay.resize(32000, 'q');
    RunOptions options;
    options.headless = true;
    options.seed = 1;
    options.has_replay = true;
    options.replay_path = write_replay("zephyra-bench-seek.rep", replay);
    seek(bench, options, 12390);
}
BENCHMARK(BM_SeekReplay32000)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_SeekAutoDraw1M(benchmark::State& bench) {
    RunOptions options;
    options.headless = true;
    options.seed = 1;
    options.has_replay = true;
    options.replay_path = write_replay("zephyra-bench-seek-auto.rep", "F1A");
    seek(bench, options, 1000000);
}
BENCHMARK(BM_SeekAutoDraw1M)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
}  // namespace zephyra

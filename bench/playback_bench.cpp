// SPDX-License-Identifier: GPL-2.0-or-later
// Whole headless playback against its floor: one plain 16,000-byte memmove per
// tracking pass, the scroll that every pass must make.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/options.h"
#include "host/run_hook.h"
#include "shell/run.h"

namespace zephyra {
namespace {

constexpr std::uint64_t AUTO_DRAW_EVENTS = 1000000;

std::string write_replay(const std::string& name, const std::string& content) {
    const auto path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The bundled demo's recording (every tool in both scroll modes, recorded mouse
// positions and keys) repeated to 32,000 bytes, without its closing auto-draw.
std::string long_replay() {
    std::ifstream file(std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep", std::ios::binary);
    std::string demo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string auto_draw_ending = "F1A";
    if (demo.ends_with(auto_draw_ending)) {
        demo.resize(demo.size() - auto_draw_ending.size());
    }
    std::string replay;
    while (!demo.empty() && replay.size() < 32000) {
        replay += demo;
    }
    replay.resize(32000, 'q');
    return replay;
}

void play(benchmark::State& bench, const RunOptions& options) {
    std::uint64_t passes = 0;
    for (auto _ : bench) {
        run_program(options);
        passes = passes_finished();
    }
    bench.counters["passes"] = static_cast<double>(passes);
}

void BM_AutoDraw1M(benchmark::State& bench) {
    RunOptions options;
    options.headless = true;
    options.seed = 1;
    options.max_events = AUTO_DRAW_EVENTS;
    options.has_replay = true;
    options.replay_path = write_replay("zephyra-bench-auto.rep", "F1A");
    play(bench, options);
}
BENCHMARK(BM_AutoDraw1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_Replay32000(benchmark::State& bench) {
    RunOptions options;
    options.headless = true;
    options.seed = 1;
    options.has_replay = true;
    options.replay_path = write_replay("zephyra-bench-long.rep", long_replay());
    play(bench, options);
}
BENCHMARK(BM_Replay32000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_Memmove1M(benchmark::State& bench) {
    alignas(64) static std::array<std::uint8_t, 16384> buffer{};
    for (auto _ : bench) {
        for (std::uint64_t i = 0; i < AUTO_DRAW_EVENTS; ++i) {
            std::memmove(buffer.data(), buffer.data() + 160, 16000);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_Memmove1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace zephyra

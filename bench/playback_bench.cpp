// SPDX-License-Identifier: GPL-2.0-or-later
// Whole headless playback against its floor: one plain 16,000-byte memmove per
// tracking pass, what a scroll that moved the shown picture would cost. Run with
// several repetitions interleaved at random (as bench/run-benchmarks.sh does), so
// that playback and floor are measured side by side. The same auto-draw with a
// trace written shows what the trace costs a pass.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "bench_support.h"
#include "host/host.h"
#include "host/run_hook.h"
#include "outputs/run_outputs.h"
#include "raster/scroll.h"
#include "shell/run.h"

namespace zephyra {
namespace {

constexpr std::uint64_t AUTO_DRAW_EVENTS = 10000000;
constexpr std::uint64_t TRACED_EVENTS = 1000000;

void play(benchmark::State& bench, const RunOptions& options,
          std::span<const RunConsumer> consumers = {}) {
    std::uint64_t passes = 0;
    for (auto _ : bench) {
        run_program(options, {}, headless_host(), consumers);
        passes = passes_finished();
    }
    bench.counters["passes"] = static_cast<double>(passes);
}

RunOptions auto_draw(std::uint64_t events) {
    RunOptions options;
    options.headless = true;
    options.seed = 1;
    options.max_events = events;
    options.has_replay = true;
    options.replay_path = write_replay("zephyra-bench-auto.rep", "F1A");
    return options;
}

void BM_AutoDraw10M(benchmark::State& bench) { play(bench, auto_draw(AUTO_DRAW_EVENTS)); }
BENCHMARK(BM_AutoDraw10M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AutoDraw1MTraced(benchmark::State& bench) {
    RunOptions options = auto_draw(TRACED_EVENTS);
    options.trace_path = (std::filesystem::temp_directory_path() / "zephyra-bench.trace").string();
    const std::array consumers = {file_outputs()};
    play(bench, options, consumers);
    std::filesystem::remove(options.trace_path);
}
BENCHMARK(BM_AutoDraw1MTraced)->Unit(benchmark::kMillisecond)->Iterations(1);

// The trace's checksum of the frame, which it takes after every pass; the rows
// stored out of order, as a run leaves them.
void BM_FrameCrc(benchmark::State& bench) {
    scroll_converge(13);
    scroll_up(41);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(frame_crc());
    }
}
BENCHMARK(BM_FrameCrc);

void BM_Replay32000(benchmark::State& bench) {
    RunOptions options;
    options.headless = true;
    options.seed = 1;
    options.has_replay = true;
    options.replay_path = write_replay("zephyra-bench-long.rep", long_replay());
    play(bench, options);
}
BENCHMARK(BM_Replay32000)->Unit(benchmark::kMillisecond);

void BM_Memmove10M(benchmark::State& bench) {
    alignas(64) static std::array<std::uint8_t, 16384> buffer{};
    for (auto _ : bench) {
        for (std::uint64_t i = 0; i < AUTO_DRAW_EVENTS; ++i) {
            std::memmove(buffer.data(), buffer.data() + 160, 16000);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_Memmove10M)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Export speed. BM_Export renders the bundled demo (its recording, then 30 s of
// auto-draw, 66.7 s of output at the default pace) headless to each format, as
// a multiple of real time (seconds of output made per second of wall-clock
// time) with the file's size. The process's processor time, every thread's (the
// video encoders have two threads), tells what the work costs whatever else the
// machine does. The videos' quality and their encoders' candidate settings are
// video_bench.cpp's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "bench_support.h"
#include "host/host_settings.h"
#include "host/run_hook.h"
#include "outputs/export/run_export.h"
#include "shell/run.h"

namespace zephyra {
namespace {

std::string bench_file(std::string_view extension) {
    return (std::filesystem::temp_directory_path() /
            ("zephyra-bench-" + std::to_string(getpid()) + "-demo" + std::string(extension)))
        .string();
}

void BM_Export(benchmark::State& bench, std::string_view extension) {
    const std::string path = bench_file(extension);
    const std::vector<std::string_view> arguments = {"--seed", "1", "--export", path, demo_path()};
    const CommandLine line = parse_command_line(arguments);
    const std::array consumers = {export_output()};
    std::uint64_t passes = 0;
    const std::clock_t processor_start = std::clock();
    for (auto _ : bench) {
        run_program(line.options, {}, headless_host(), consumers);
        passes = passes_finished();
    }
    const double processor_seconds =
        static_cast<double>(std::clock() - processor_start) / CLOCKS_PER_SEC;
    const double output_seconds =
        static_cast<double>(passes) / static_cast<double>(DEFAULT_PASSES_PER_SECOND);
    bench.counters["output_s"] = output_seconds;
    bench.counters["x_real_time"] = benchmark::Counter(
        output_seconds * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
    bench.counters["x_processor_time"] =
        output_seconds * static_cast<double>(bench.iterations()) / processor_seconds;
    std::error_code error;
    bench.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
    std::filesystem::remove(path, error);
}
BENCHMARK_CAPTURE(BM_Export, gif, ".gif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, webp, ".webp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, mp4, ".mp4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, webm, ".webm")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, wav, ".wav")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, png, ".png")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zephyra

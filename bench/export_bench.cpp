// SPDX-License-Identifier: GPL-2.0-or-later
// Export speed and quality. BM_Export renders the bundled demo (its recording,
// then 30 s of auto-draw, 66.7 s of output at the default pace) headless to each
// format, as a multiple of real time (seconds of output made per second of
// wall-clock time) with the file's size. The process's processor time, every
// thread's (the encoders have threads of their own), gives the same multiple as
// a machine would with nothing else to do; bench/run-benchmarks.sh runs these on
// one core. BM_ExportQuality makes the demo's videos at several --quality
// values and decodes them again: the mean PSNR of every frame against the
// picture the export was given, and the file's size and bit rate.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "bench_support.h"
#include "export_pictures.h"
#include "host/host_settings.h"
#include "host/run_hook.h"
#include "outputs/export/run_export.h"
#include "platform/palette.h"
#include "shell/run.h"
#include "view/picture_scale.h"
#include "view/shades.h"
#include "view/shown_picture.h"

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

void BM_ExportQuality(benchmark::State& bench, std::string_view extension) {
    const std::string path = bench_file(extension);
    const std::string quality = std::to_string(bench.range(0));
    const std::vector<std::string_view> arguments = {"--seed",   "1",  "--quality", quality,
                                                     "--export", path, demo_path()};
    const CommandLine line = parse_command_line(arguments);
    const std::array consumers = {picture_recorder(), export_output()};
    for (auto _ : bench) {
        run_program(line.options, {}, headless_host(), consumers);
    }
    const std::vector<ShownPicture>& shown = recorded_pictures();
    std::error_code error;
    const auto bytes = static_cast<double>(std::filesystem::file_size(path, error));
    const double seconds =
        static_cast<double>(shown.size()) / static_cast<double>(DEFAULT_PASSES_PER_SECOND);
    const VideoQuality quality_found = video_quality(path, shown);
    bench.counters["bytes"] = bytes;
    bench.counters["video_kbit_s"] = quality_found.video_bytes * 8.0 / 1000.0 / seconds;
    bench.counters["psnr_db"] = quality_found.psnr_db;
    std::filesystem::remove(path, error);
}
BENCHMARK_CAPTURE(BM_ExportQuality, mp4, ".mp4")
    ->DenseRange(16, 40, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportQuality, webm, ".webm")
    ->DenseRange(16, 40, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zephyra

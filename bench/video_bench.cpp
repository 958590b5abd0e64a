// SPDX-License-Identifier: GPL-2.0-or-later
// Candidate settings of the video encoders, on the same pictures: the demo's
// (its recording, then 30 s of auto-draw, 66.7 s at the default pace), each
// rendered at 1280 x 960 and converted to YUV by the media writer as an export
// does, then encoded with the candidate's options in place of the tuned ones
// (video_tuning.cpp). Each candidate reports its video's bit rate, the PSNR of
// every decoded frame against the picture it should show, and how fast it went
// as a multiple of real time: by the wall clock (the encoder's threads may use
// every core) and by the process's processor time. BM_VideoTuned is the
// settings as built, at --quality 16 to 40; the "reference" candidates are the
// encoders at their careful presets (x264's slow, libvpx-vp9's good), whose
// sizes at equal PSNR are the goal. ZEPHYRA_VIDEO_CANDIDATES adds candidates
// to try, one a line: "mp4 NAME OPTIONS" or "webm NAME OPTIONS", NAME without
// spaces.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "bench_support.h"
#include "export_pictures.h"
#include "outputs/export/media_writer.h"
#include "shell/run.h"
#include "view/picture_scale.h"
#include "view/shades.h"

namespace zephyra {
namespace {

constexpr std::int32_t WIDTH = 1280;
constexpr std::int32_t HEIGHT = 960;

struct Candidate {
    const char* name;
    MediaContainer container;
    const char* options;  // the encoder's own, "name=value;..."; empty: as tuned
};

// clang-format off
constexpr std::array CANDIDATES = {
    Candidate{"x264 ultrafast cabac crf28", MediaContainer::mp4, "preset=ultrafast;x264-params=cabac=1;crf=28"},
    Candidate{"x264 veryfast crf28", MediaContainer::mp4, "preset=veryfast;crf=28"},
    Candidate{"x264 faster crf28", MediaContainer::mp4, "preset=faster;crf=28"},
    Candidate{"x264 veryfast animation crf28", MediaContainer::mp4, "preset=veryfast;tune=animation;crf=28"},
    Candidate{"x264 veryfast psnr crf28", MediaContainer::mp4, "preset=veryfast;tune=psnr;crf=28"},
    Candidate{"reference x264 slow crf18", MediaContainer::mp4, "preset=slow;crf=18"},
    Candidate{"reference x264 slow crf22", MediaContainer::mp4, "preset=slow;crf=22"},
    Candidate{"reference x264 slow crf26", MediaContainer::mp4, "preset=slow;crf=26"},
    Candidate{"reference x264 slow crf30", MediaContainer::mp4, "preset=slow;crf=30"},
    Candidate{"vp9 realtime screen crf20", MediaContainer::webm, "deadline=realtime;cpu-used=8;row-mt=1;tune-content=screen;crf=20;b=0"},
    Candidate{"reference vp9 good crf20", MediaContainer::webm, "deadline=good;cpu-used=1;row-mt=1;crf=20;b=0"},
    Candidate{"reference vp9 good crf30", MediaContainer::webm, "deadline=good;cpu-used=1;row-mt=1;crf=30;b=0"},
    Candidate{"reference vp9 good crf40", MediaContainer::webm, "deadline=good;cpu-used=1;row-mt=1;crf=40;b=0"},
};
// clang-format on

const std::vector<ShownPicture>& demo_pictures() {
    static const std::vector<ShownPicture> pictures = [] {
        const std::vector<std::string_view> arguments = {"--seed", "1", "--headless", demo_path()};
        const CommandLine line = parse_command_line(arguments);
        // The export's end of the demo: 30 s of its auto-draw.
        RunOptions options = line.options;
        options.passes = 800;
        const std::array consumers = {picture_recorder()};
        run_program(options, {}, headless_host(), consumers);
        return recorded_pictures();
    }();
    return pictures;
}

std::string bench_file(std::string_view extension) {
    return (std::filesystem::temp_directory_path() /
            ("zephyra-bench-" + std::to_string(getpid()) + "-video" + std::string(extension)))
        .string();
}

// Encodes the pictures with `settings` into `path`; false when the encoder
// refuses.
bool encode(const std::vector<ShownPicture>& pictures, const MediaSettings& settings,
            const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    std::string reason;
    MediaWriterPtr writer = media_open(file, settings, reason);
    bool done = writer != nullptr;
    const PictureScale scale = plan_picture_scale(WIDTH, HEIGHT);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(WIDTH) * HEIGHT);
    for (std::size_t i = 0; done && i < pictures.size(); ++i) {
        render_coverage(scale, pictures[i].memory, coverage);
        done = media_add_frame(*writer, coverage, shade_table(foreground_rgb(pictures[i].colour)),
                               static_cast<std::int64_t>(i), reason);
    }
    done = done &&
           media_finish(*writer, MediaEnd{static_cast<std::int64_t>(pictures.size()), ""}, reason);
    writer.reset();
    std::fclose(file);
    if (!done) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
    }
    return done;
}

MediaSettings video_settings(MediaContainer container) {
    MediaSettings settings;
    settings.codecs = media_codecs(container);
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.ticks_per_second = static_cast<std::int32_t>(DEFAULT_PASSES_PER_SECOND);
    settings.ticks_per_frame = 1;
    settings.with_audio = false;
    return settings;
}

void measure(benchmark::State& bench, const MediaSettings& settings) {
    const std::vector<ShownPicture>& pictures = demo_pictures();
    const std::string path =
        bench_file(settings.codecs.muxer == "mp4" ? std::string_view(".mp4") : ".webm");
    const std::clock_t processor_start = std::clock();
    for (auto _ : bench) {
        if (!encode(pictures, settings, path)) {
            bench.SkipWithError("the encoder refuses");
            return;
        }
    }
    const double processor_seconds =
        static_cast<double>(std::clock() - processor_start) / CLOCKS_PER_SEC;
    const double output_seconds =
        static_cast<double>(pictures.size()) / static_cast<double>(DEFAULT_PASSES_PER_SECOND);
    const VideoQuality quality = video_quality(path, pictures);
    const auto runs = static_cast<double>(bench.iterations());
    bench.counters["video_kbit_s"] = quality.video_bytes * 8.0 / 1000.0 / output_seconds;
    bench.counters["psnr_db"] = quality.psnr_db;
    bench.counters["x_real_time"] =
        benchmark::Counter(output_seconds * runs, benchmark::Counter::kIsRate);
    bench.counters["x_processor_time"] = output_seconds * runs / processor_seconds;
    std::error_code error;
    std::filesystem::remove(path, error);
}

void BM_VideoTuned(benchmark::State& bench, MediaContainer container) {
    MediaSettings settings = video_settings(container);
    settings.quality = static_cast<std::int32_t>(bench.range(0));
    measure(bench, settings);
}

void register_candidate(const std::string& name, MediaContainer container,
                        const std::string& options) {
    benchmark::RegisterBenchmark(("BM_VideoCandidate/" + name).c_str(),
                                 [container, options](benchmark::State& bench) {
                                     MediaSettings settings = video_settings(container);
                                     settings.video_options = options;
                                     measure(bench, settings);
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The candidates of the environment, one a line: "mp4 NAME OPTIONS".
void register_candidates_asked() {
    const char* asked = std::getenv("ZEPHYRA_VIDEO_CANDIDATES");
    std::istringstream lines(asked != nullptr ? asked : "");
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string container;
        std::string name;
        std::string options;
        if (words >> container >> name >> options) {
            register_candidate(
                name, container == "webm" ? MediaContainer::webm : MediaContainer::mp4, options);
        }
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const Candidate& candidate : CANDIDATES) {
        register_candidate(candidate.name, candidate.container, candidate.options);
    }
    register_candidates_asked();
    return true;
}();

BENCHMARK_CAPTURE(BM_VideoTuned, mp4, MediaContainer::mp4)
    ->DenseRange(16, 40, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoTuned, webm, MediaContainer::webm)
    ->DenseRange(16, 40, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zephyra

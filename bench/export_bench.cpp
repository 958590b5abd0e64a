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

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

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
BENCHMARK_CAPTURE(BM_Export, mp4, ".mp4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, webm, ".webm")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, wav, ".wav")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, png, ".png")->Unit(benchmark::kMillisecond)->UseRealTime();

// The pictures the run showed, one a stretch of the export's time: after each
// pass, and the final one when it differs (without the cursor, as exported).
std::vector<ShownPicture> shown;

void record_pass(std::uint64_t /*pass*/) { shown.push_back(picture_now(false)); }
bool open_recorder(const RunOptions& /*options*/, std::string& /*message*/) {
    shown.clear();
    return add_run_observer(RunObserver{.pass_done = record_pass});
}
bool finish_recorder(std::string& /*message*/) {
    const ShownPicture end = picture_now(false);
    if (shown.empty() || !same_picture(end, shown.back())) {
        shown.push_back(end);
    }
    return true;
}
void abandon_recorder() {}
constexpr RunConsumer RECORDER{"recorder", open_recorder, finish_recorder, abandon_recorder};

// The squared error of a decoded frame against the picture it should show, in
// RGB (BT.709, as the export converts).
double squared_error(const AVFrame* frame, const ShownPicture& picture, const PictureScale& scale) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame->width * frame->height) * 3);
    SwsContext* converter = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(converter, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
    std::array<std::uint8_t*, 1> planes = {rgb.data()};
    const std::array<int, 1> strides = {frame->width * 3};
    sws_scale(converter, frame->data, frame->linesize, 0, frame->height, planes.data(),
              strides.data());
    sws_freeContext(converter);
    std::vector<std::uint8_t> coverage(rgb.size() / 3);
    render_coverage(scale, picture.memory, coverage);
    const Rgb foreground = foreground_rgb(picture.colour);
    double squares = 0.0;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        const Rgb expected = coverage_colour(coverage[i], foreground);
        const std::array<int, 3> errors = {rgb[i * 3] - expected.r, rgb[i * 3 + 1] - expected.g,
                                           rgb[i * 3 + 2] - expected.b};
        for (const int error : errors) {
            squares += static_cast<double>(error * error);
        }
    }
    return squares;
}

struct VideoQuality {
    double psnr_db = 0.0;
    double video_bytes = 0.0;  // the video stream's packets
};

// The PSNR of the whole video against the pictures shown, in decibels, and the
// video stream's size.
VideoQuality video_quality(const std::string& path) {
    VideoQuality quality;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        return quality;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
    avcodec_parameters_to_context(decoder, parameters);
    avcodec_open2(decoder, nullptr, nullptr);
    const PictureScale scale = plan_picture_scale(parameters->width, parameters->height);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double squares = 0.0;
    std::size_t frames = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            if (frames < shown.size()) {
                squares += squared_error(frame, shown[frames], scale);
            }
            ++frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            quality.video_bytes += packet->size;
            avcodec_send_packet(decoder, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    const double samples = static_cast<double>(frames) * parameters->width * parameters->height * 3;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    quality.psnr_db = 10.0 * std::log10(255.0 * 255.0 * samples / std::max(squares, 1.0));
    return quality;
}

void BM_ExportQuality(benchmark::State& bench, std::string_view extension) {
    const std::string path = bench_file(extension);
    const std::string quality = std::to_string(bench.range(0));
    const std::vector<std::string_view> arguments = {"--seed",   "1",  "--quality", quality,
                                                     "--export", path, demo_path()};
    const CommandLine line = parse_command_line(arguments);
    const std::array consumers = {RECORDER, export_output()};
    for (auto _ : bench) {
        run_program(line.options, {}, headless_host(), consumers);
    }
    std::error_code error;
    const auto bytes = static_cast<double>(std::filesystem::file_size(path, error));
    const double seconds =
        static_cast<double>(shown.size()) / static_cast<double>(DEFAULT_PASSES_PER_SECOND);
    const VideoQuality quality_found = video_quality(path);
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

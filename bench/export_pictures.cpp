// SPDX-License-Identifier: GPL-2.0-or-later
#include "export_pictures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>

#include "host/run_hook.h"
#include "platform/palette.h"
#include "view/picture_scale.h"
#include "view/shades.h"

namespace zephyra {

namespace {

// Filled by record_pass between open and finish, and cleared on each open, so it only ever holds
// the latest run.
std::vector<ShownPicture> shown;

// One picture after every finished pass, in pass order.
void record_pass(std::uint64_t /*pass*/) { shown.push_back(picture_now(false)); }
bool open_recorder(const RunOptions& /*options*/, std::string& /*message*/) {
    shown.clear();
    // A failed observer registration makes the consumer's open fail.
    return add_run_observer(RunObserver{.pass_done = record_pass});
}
bool finish_recorder(std::string& /*message*/) {
    const ShownPicture end = picture_now(false);
    // The end picture is added when nothing was recorded, or when it differs from the last pass's,
    // so a run never gets two identical final pictures.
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
    // Three bytes (RGB24) per pixel at the decoded frame's own size.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame->width * frame->height) * 3);
    SwsContext* converter = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Source range 0 (limited), destination range 1 (full), brightness 0, and contrast and
    // saturation 1 << 16, which is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(converter, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
    std::array<std::uint8_t*, 1> planes = {rgb.data()};
    const std::array<int, 1> strides = {frame->width * 3};
    sws_scale(converter, frame->data, frame->linesize, 0, frame->height, planes.data(),
              strides.data());
    sws_freeContext(converter);
    std::vector<std::uint8_t> coverage(rgb.size() / 3);
    // One coverage byte per pixel, at the same size as the frame, so index i matches pixel i of
    // rgb.
    render_coverage(scale, picture.memory, coverage);
    const Rgb foreground = foreground_rgb(picture.colour);
    double squares = 0.0;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        const Rgb expected = coverage_colour(coverage[i], foreground);
        // A decoded red of 250 against an expected 255 adds 25 to the sum.
        const std::array<int, 3> errors = {rgb[i * 3] - expected.r, rgb[i * 3 + 1] - expected.g,
                                           rgb[i * 3 + 2] - expected.b};
        for (const int error : errors) {
            squares += static_cast<double>(error * error);
        }
    }
    return squares;
}

}  // namespace

const RunConsumer& picture_recorder() { return RECORDER; }

const std::vector<ShownPicture>& recorded_pictures() { return shown; }

VideoQuality video_quality(const std::string& path, std::span<const ShownPicture> pictures) {
    VideoQuality quality;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        // When the file cannot be opened or probed, the result stays all zero.
        return quality;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
    avcodec_parameters_to_context(decoder, parameters);
    avcodec_open2(decoder, nullptr, nullptr);
    // The scale is planned for the video's stored size, which is the size of every decoded frame.
    const PictureScale scale = plan_picture_scale(parameters->width, parameters->height);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double squares = 0.0;
    std::size_t frames = 0;
    const auto drain = [&] {
        // Takes every frame the decoder has ready; frames beyond the recorded pictures are counted
        // but add no error.
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            if (frames < pictures.size()) {
                squares += squared_error(frame, pictures[frames], scale);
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
    // The null packet flushes the decoder, so frames it still holds come out in the final drain.
    avcodec_send_packet(decoder, nullptr);
    drain();
    const double samples = static_cast<double>(frames) * parameters->width * parameters->height * 3;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    // 10 log10(255² × samples / squares); one 1280 × 960 frame (3,686,400 samples) with squares
    // 3,686,400 gives about 48.1 dB; the floor of 1.0 keeps an exact match finite.
    quality.psnr_db = 10.0 * std::log10(255.0 * 255.0 * samples / std::max(squares, 1.0));
    quality.frames = frames;
    return quality;
}

}  // namespace zephyra

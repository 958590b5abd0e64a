// SPDX-License-Identifier: GPL-2.0-or-later
// The video encoder and its pictures. A picture arrives as the picture filter's
// coverage (picture_scale.h) with the shades of the moment: every pixel is one
// of 256 shades between the background and the foreground. So the 256 shades are
// converted to YUV once for each table of shades (by libswscale, BT.709), the
// luma of each pixel is looked up among them, and the chroma of each 2 x 2 block
// is the shade of the block's mean coverage (libswscale halves the coverage):
// the same picture as converting every pixel, for a third of the work.

#include <algorithm>
#include <cstring>

#include "outputs/export/media/media_parts.h"
#include "outputs/export/video_tuning.h"

namespace zephyra {

namespace {

// A keyframe every 20 s: a player seeks to one within that, and the picture
// changes so little from pass to pass that keyframes are much of a file (every
// 5 s made the demo's MP4 9% larger; video_tuning.cpp).
constexpr int SECONDS_PER_KEYFRAME = 20;

void describe_colours(AVCodecContext* encoder) {
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
}

// The encoder's tuned settings, or the caller's in their place (the benchmarks
// try other settings this way).
int open_encoder(MediaWriter& writer, const AVCodec* codec) {
    const MediaSettings& settings = writer.settings;
    AVDictionary* options = nullptr;
    if (settings.video_options.empty()) {
        for (const EncoderSetting& setting :
             video_tuning(settings.codecs.video_encoder, settings.quality)) {
            av_dict_set(&options, setting.name.c_str(), setting.value.c_str(), 0);
        }
    } else {
        av_dict_parse_string(&options, settings.video_options.c_str(), "=", ";", 0);
    }
    const int result = avcodec_open2(writer.video, codec, &options);
    av_dict_free(&options);
    return result;
}

bool make_converters(MediaWriter& writer, std::string& reason) {
    const MediaSettings& settings = writer.settings;
    writer.shade_converter =
        sws_getContext(MEDIA_SHADES, 2, AV_PIX_FMT_RGB24, MEDIA_SHADES, 2, AV_PIX_FMT_YUV444P,
                       SWS_POINT, nullptr, nullptr, nullptr);
    writer.halver =
        sws_getContext(settings.width, settings.height, AV_PIX_FMT_GRAY8, settings.width / 2,
                       settings.height / 2, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr);
    if (writer.shade_converter == nullptr || writer.halver == nullptr) {
        return media_fail(reason, "cannot set up the video encoder", AVERROR(ENOMEM));
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(writer.shade_converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    writer.half.resize(static_cast<std::size_t>(settings.width / 2) *
                       static_cast<std::size_t>(settings.height / 2));
    return true;
}

// The YUV of every shade of the table.
void convert_shades(MediaWriter& writer, const ShadeTable& shades) {
    std::array<std::uint8_t, MEDIA_SHADES * 3 * 2> rgb{};
    for (std::size_t level = 0; level < MEDIA_SHADES; ++level) {
        for (std::size_t row = 0; row < 2; ++row) {
            const std::size_t at = (row * MEDIA_SHADES + level) * 3;
            rgb[at] = shades[level].r;
            rgb[at + 1] = shades[level].g;
            rgb[at + 2] = shades[level].b;
        }
    }
    std::array<std::uint8_t, MEDIA_SHADES * 2> y{};
    std::array<std::uint8_t, MEDIA_SHADES * 2> u{};
    std::array<std::uint8_t, MEDIA_SHADES * 2> v{};
    const std::array<const std::uint8_t*, 1> source = {rgb.data()};
    const std::array<int, 1> source_stride = {MEDIA_SHADES * 3};
    const std::array<std::uint8_t*, 3> planes = {y.data(), u.data(), v.data()};
    const std::array<int, 3> strides = {MEDIA_SHADES, MEDIA_SHADES, MEDIA_SHADES};
    sws_scale(writer.shade_converter, source.data(), source_stride.data(), 0, 2, planes.data(),
              strides.data());
    std::copy_n(y.begin(), MEDIA_SHADES, writer.luma.begin());
    std::copy_n(u.begin(), MEDIA_SHADES, writer.blue.begin());
    std::copy_n(v.begin(), MEDIA_SHADES, writer.red.begin());
    writer.shades_for = shades;
}

// Looks each pixel's shade up in `shades`, eight at a time where all eight
// are background (most of a line-art picture).
void look_up_row(const std::uint8_t* in, std::size_t width,
                 const std::array<std::uint8_t, MEDIA_SHADES>& shades, std::uint8_t* out) {
    constexpr std::size_t RUN = 8;
    std::array<std::uint8_t, RUN> background{};
    background.fill(shades[0]);
    std::size_t x = 0;
    for (; x + RUN <= width; x += RUN) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, in + x, RUN);
        if (eight == 0) {
            std::memcpy(out + x, background.data(), RUN);
            continue;
        }
        for (std::size_t i = x; i < x + RUN; ++i) {
            out[i] = shades[in[i]];
        }
    }
    for (; x < width; ++x) {
        out[x] = shades[in[x]];
    }
}

void fill_luma(MediaWriter& writer, std::span<const std::uint8_t> coverage) {
    const auto width = static_cast<std::size_t>(writer.settings.width);
    const auto stride = static_cast<std::size_t>(writer.picture->linesize[0]);
    for (std::size_t y = 0; y < static_cast<std::size_t>(writer.settings.height); ++y) {
        look_up_row(coverage.data() + y * width, width, writer.luma,
                    writer.picture->data[0] + y * stride);
    }
}

void fill_chroma(MediaWriter& writer, std::span<const std::uint8_t> coverage) {
    const std::array<const std::uint8_t*, 1> source = {coverage.data()};
    const std::array<int, 1> source_stride = {writer.settings.width};
    const int half_width = writer.settings.width / 2;
    const std::array<std::uint8_t*, 1> halved = {writer.half.data()};
    const std::array<int, 1> halved_stride = {half_width};
    sws_scale(writer.halver, source.data(), source_stride.data(), 0, writer.settings.height,
              halved.data(), halved_stride.data());
    const auto width = static_cast<std::size_t>(half_width);
    const auto blue_stride = static_cast<std::size_t>(writer.picture->linesize[1]);
    const auto red_stride = static_cast<std::size_t>(writer.picture->linesize[2]);
    for (std::size_t y = 0; y < static_cast<std::size_t>(writer.settings.height / 2); ++y) {
        const std::uint8_t* in = writer.half.data() + y * width;
        look_up_row(in, width, writer.blue, writer.picture->data[1] + y * blue_stride);
        look_up_row(in, width, writer.red, writer.picture->data[2] + y * red_stride);
    }
}

}  // namespace

bool media_open_video(MediaWriter& writer, const AVCodec* codec, std::string& reason) {
    const MediaSettings& settings = writer.settings;
    writer.video = avcodec_alloc_context3(codec);
    writer.video_stream = avformat_new_stream(writer.format, nullptr);
    writer.picture = av_frame_alloc();
    writer.held = av_packet_alloc();
    if (writer.video == nullptr || writer.video_stream == nullptr || writer.picture == nullptr ||
        writer.held == nullptr) {
        return media_fail(reason, "cannot set up the video encoder", AVERROR(ENOMEM));
    }
    AVCodecContext* encoder = writer.video;
    encoder->width = settings.width;
    encoder->height = settings.height;
    encoder->time_base = AVRational{1, settings.ticks_per_second};
    encoder->framerate = AVRational{settings.ticks_per_second, settings.ticks_per_frame};
    encoder->gop_size = SECONDS_PER_KEYFRAME * settings.ticks_per_second / settings.ticks_per_frame;
    describe_colours(encoder);
    if ((writer.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int result = open_encoder(writer, codec);
    if (result < 0) {
        return media_fail(reason,
                          "the " + std::string(settings.codecs.video_name) + " encoder refuses " +
                              std::to_string(settings.width) + " x " +
                              std::to_string(settings.height),
                          result);
    }
    result = avcodec_parameters_from_context(writer.video_stream->codecpar, encoder);
    writer.video_stream->time_base = encoder->time_base;
    writer.picture->format = encoder->pix_fmt;
    writer.picture->width = encoder->width;
    writer.picture->height = encoder->height;
    if (result >= 0) {
        result = av_frame_get_buffer(writer.picture, 0);
    }
    if (result < 0) {
        return media_fail(reason, "cannot set up the video encoder", result);
    }
    return make_converters(writer, reason);
}

bool media_put_picture(MediaWriter& writer, std::span<const std::uint8_t> coverage,
                       const ShadeTable& shades, std::int64_t tick, std::string& reason) {
    int result = av_frame_make_writable(writer.picture);
    if (result < 0) {
        return media_fail(reason, "cannot encode the picture", result);
    }
    if (writer.shades_for != shades) {
        convert_shades(writer, shades);
    }
    fill_luma(writer, coverage);
    fill_chroma(writer, coverage);
    writer.picture->pts = tick;
    result = media_encode(writer, writer.video, writer.video_stream, writer.picture);
    return result >= 0 || media_fail(reason, "cannot encode the picture", result);
}

}  // namespace zephyra

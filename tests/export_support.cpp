// SPDX-License-Identifier: GPL-2.0-or-later
#include "export_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "host/run_hook.h"
#include "outputs/export/export_crop.h"
#include "outputs/export/export_timeline.h"
#include "outputs/export/run_export.h"
#include "platform/adapter_memory.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "shell/run.h"
#include "test_support.h"

namespace zephyra::test {

namespace fs = std::filesystem;

// The marker on (drawn into the picture without a mouse), freehand with a
// colour step in the middle, a rectangle, a circle: 22 passes, and a picture at
// the end that differs from the one after the last pass (the marker gone).
const std::string SHAPES = "^=F^~400\n100\n^M^M^<^M^M^xR^P^P^P^K^K^x5C^M^M^M^x";

// Builds `text` repeated `times` times, so a count of zero or less gives an empty string; for
// example, repeated("ab", 3) gives "ababab".
std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Freehand held still at (400, 100) (count 8000, 149.1 Hz) for 24 passes, F8
// off for 12, F8 on again at (340, 180) (count 400, 2983 Hz) for 24.
const std::string TONES = "F" + repeated("^~400\n100\n", 24) + "^B" + repeated("^~400\n100\n", 12) +
                          "^B" + repeated("^~340\n180\n", 24) + "^x";

namespace {

// Shared by the recorder's callbacks: it is filled during a run and handed back by export_run, and
// open_recorder resets it so that each run starts empty.
Recording recording;
// The speaker state as last reported by record_tone; record_pass samples it once per pass, so
// several changes within one pass leave only the last.
bool tone_sounding = false;
std::uint16_t tone_divisor = 0;

// Copies the current frame image into the memory vector and pairs it with the selected foreground
// colour, so later comparisons see the picture and its colour together.
Shown shown_now() {
    const FrameImage image = frame_image();
    return Shown{{image.begin(), image.end()}, selected_foreground_colour()};
}

// Appends one entry to each of the three vectors, which keeps them the same length; entry k
// describes the end of pass k + 1.
void record_pass(std::uint64_t /*pass*/) {
    recording.after_pass.push_back(shown_now());
    recording.sounding.push_back(tone_sounding);
    recording.divisor.push_back(tone_divisor);
}

// Only stores the state; it reaches the recording at the next pass end through record_pass.
void record_tone(bool sounding, std::uint16_t divisor) {
    tone_sounding = sounding;
    tone_divisor = divisor;
}

// Clears the recording and the tone state before registering the observer, so a second run in the
// same process carries nothing over; the result is whether the observer was added.
bool open_recorder(const RunOptions& /*options*/, std::string& /*message*/) {
    recording = Recording{};
    tone_sounding = false;
    tone_divisor = 0;
    return add_run_observer(RunObserver{.pass_done = record_pass, .tone_changed = record_tone});
}

// Takes the picture once the run is over, which can differ from the last pass's picture; stretches
// depends on that difference.
bool finish_recorder(std::string& /*message*/) {
    recording.at_end = shown_now();
    return true;
}

// The recorder holds nothing that needs releasing when a run is abandoned.
void abandon_recorder() {}

// A run consumer named "recorder" with its open, finish and abandon callbacks.
constexpr RunConsumer RECORDER{"recorder", open_recorder, finish_recorder, abandon_recorder};

}  // namespace

// Runs `replay` headless in this process, without a mouse, with the export to
// `output` and the recorder beside it.
Recording export_run(const std::string& replay, const std::string& output,
                     std::vector<std::string_view> extra) {
    // The replay is written to a temporary file because the command line takes a path.
    const std::string replay_path = test::write_temp_file("export.rep", replay);
    std::vector<std::string_view> arguments = {"--no-mouse", "--seed", "1",
                                               "--export",   output,   replay_path};
    // Extra arguments go before the fixed ones, so the replay path stays the last argument.
    arguments.insert(arguments.begin(), extra.begin(), extra.end());
    CommandLine line = parse_command_line(arguments);
    EXPECT_EQ(line.action, CommandAction::run) << line.error;
    int status = 0;
    // The crop search must succeed before the run; its status is printed on failure.
    EXPECT_TRUE(find_automatic_crop(line.options, {}, status)) << status;
    // The recorder and the export are given side by side, so both see the same run.
    const std::array consumers = {RECORDER, export_output()};
    EXPECT_EQ(run_program(line.options, {}, headless_host(), consumers), 0) << output;
    // Returns a copy of the shared recording, which the next export_run resets.
    return recording;
}

// Exact comparison of both the colour and every byte of the frame memory.
bool same(const Shown& a, const Shown& b) { return a.colour == b.colour && a.memory == b.memory; }

// Counts the distinct pictures a run shows: one per pass, plus one if the final picture differs
// from the last pass or if there were no passes. For SHAPES, 22 passes plus the changed end
// picture gives 23; an empty run gives 1.
std::size_t stretches(const Recording& run) {
    return run.after_pass.size() +
           (run.after_pass.empty() || !same(run.at_end, run.after_pass.back()) ? 1 : 0);
}

// Sizes the buffer as width × height in size_t so the product cannot overflow int, then lets
// render_coverage fill one byte per pixel.
std::vector<std::uint8_t> coverage_of(const Shown& shown, const PictureScale& scale) {
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(scale.width) *
                                       static_cast<std::size_t>(scale.height));
    render_coverage(scale, shown.memory, coverage);
    return coverage;
}

// The picture as a GIF of this size shows it: each coverage as the nearest of
// the palette's levels, in the colours of the moment.
RgbPicture gif_rendering(const Shown& shown, const PictureScale& scale) {
    // The nearest table is indexed by a coverage byte, giving the position in `levels` of the
    // closest level.
    const auto levels = palette_levels(scale, 16);
    const auto nearest = nearest_level(levels);
    const Rgb foreground = foreground_rgb(shown.colour);
    RgbPicture rgb;
    for (const std::uint8_t coverage : coverage_of(shown, scale)) {
        const Rgb colour = coverage_colour(levels[nearest[coverage]], foreground);
        rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
    }
    return rgb;
}

// Unlike gif_rendering, each coverage value is coloured directly, with no rounding to palette
// levels.
RgbPicture exact_rendering(const Shown& shown, const PictureScale& scale) {
    const Rgb foreground = foreground_rgb(shown.colour);
    RgbPicture rgb;
    for (const std::uint8_t coverage : coverage_of(shown, scale)) {
        const Rgb colour = coverage_colour(coverage, foreground);
        rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
    }
    return rgb;
}

// "" when equal, else where they first differ.
std::string first_difference(const RgbPicture& got, const RgbPicture& expected, int width) {
    // A size mismatch is reported first, so std::mismatch below never reads past the end of
    // `expected`.
    if (got.size() != expected.size()) {
        return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
    }
    // Byte offset of the first difference; dividing by 3 gives the pixel. With a width of 10, byte
    // 65 is pixel 21, reported as "pixel 1,2".
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    if (at == static_cast<std::ptrdiff_t>(got.size())) {
        return "";
    }
    const auto pixel = at / 3;
    return "pixel " + std::to_string(pixel % width) + "," + std::to_string(pixel / width);
}

// Sums squared byte errors over the common length and divides by got's size (at least 1). A zero
// mean returns 99 to stand for identical pictures; every byte off by 1 gives a mean of 1 and
// 10·log10(65025) ≈ 48.1 dB.
double psnr(const RgbPicture& got, const RgbPicture& expected) {
    double squares = 0.0;
    for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i) {
        const double error = static_cast<double>(got[i]) - static_cast<double>(expected[i]);
        squares += error * error;
    }
    const double mean = squares / static_cast<double>(std::max<std::size_t>(got.size(), 1));
    return mean == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

namespace {

// The loop extension (the application block, then its sub-block: 1, the repeats
// low byte first) and comments, among extension blocks.
void read_extensions(GifMovie& movie, const ExtensionBlock* blocks, int count) {
    // The loop count is read only when the application block is followed by a 3-byte sub-block;
    // the bytes 1, 0x10, 0x00 give 16 repeats. Comment blocks are appended, so comments from every
    // frame and the trailer end up joined together.
    for (int e = 0; e < count; ++e) {
        const ExtensionBlock& block = blocks[e];
        const std::string bytes(reinterpret_cast<char*>(block.Bytes),
                                static_cast<std::size_t>(block.ByteCount));
        if (block.Function == APPLICATION_EXT_FUNC_CODE && bytes == "NETSCAPE2.0" &&
            e + 1 < count && blocks[e + 1].ByteCount == 3) {
            const GifByteType* loop = blocks[e + 1].Bytes;
            movie.repeats = loop[1] | (loop[2] << 8);
        } else if (block.Function == COMMENT_EXT_FUNC_CODE) {
            movie.comment += bytes;
        }
    }
}

}  // namespace

namespace {

// Draws a GIF's frame `i` on the canvas, its transparent pixels leaving what is
// there; returns how the frame is disposed of before the next.
int draw_gif_frame(const GifFileType* gif, int i, RgbPicture& canvas,
                   std::vector<std::uint8_t>& opacity) {
    // A frame's own colour map takes precedence over the global one.
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(const_cast<GifFileType*>(gif), i, &control);
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const int index = image.RasterBits[y * desc.Width + x];
            // Transparent pixels are skipped, so the canvas and the opacity keep what earlier
            // frames left there.
            if (index == control.TransparentColor) {
                continue;
            }
            const GifColorType colour = map->Colors[index];
            // Frame coordinates are offset by the frame's Left and Top into the logical screen,
            // whose rows are SWidth pixels wide; the RGB offset is three times the pixel index.
            const auto at = static_cast<std::size_t>((desc.Top + y) * gif->SWidth + desc.Left + x);
            canvas[at * 3] = colour.Red;
            canvas[at * 3 + 1] = colour.Green;
            canvas[at * 3 + 2] = colour.Blue;
            opacity[at] = 255;
        }
    }
    return control.DisposalMode;
}

// Only the opacity of the frame's rectangle is zeroed; the RGB values stay in the canvas but count
// as not shown.
void clear_gif_frame(const GifImageDesc& desc, int width, std::vector<std::uint8_t>& opacity) {
    for (int y = desc.Top; y < desc.Top + desc.Height; ++y) {
        for (int x = desc.Left; x < desc.Left + desc.Width; ++x) {
            opacity[static_cast<std::size_t>(y * width + x)] = 0;
        }
    }
}

}  // namespace

GifMovie decode_gif(const std::string& path) {
    GifMovie movie;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // On an open or read failure the giflib error is reported and an empty movie is returned.
    if (gif == nullptr || DGifSlurp(gif) == GIF_ERROR) {
        ADD_FAILURE() << path << ": " << GifErrorString(gif != nullptr ? gif->Error : error);
        DGifCloseFile(gif, &error);
        return movie;
    }
    movie.width = gif->SWidth;
    movie.height = gif->SHeight;
    const auto pixels = static_cast<std::size_t>(movie.width * movie.height);
    RgbPicture canvas(pixels * 3);
    // Opacity starts at 0, so any pixel that no frame paints stays transparent in every stored
    // frame.
    std::vector<std::uint8_t> opacity(pixels, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // Each frame is stored after drawing but before its disposal, so the stored pictures are
        // the composites as displayed; disposal only affects what the next frame is drawn over.
        const int disposal = draw_gif_frame(gif, i, canvas, opacity);
        // Adds the frame rectangle's area, so a 100×80 full frame followed by a 10×10 patch stores
        // 8100 pixels.
        movie.stored_pixels +=
            static_cast<std::size_t>(image.ImageDesc.Width * image.ImageDesc.Height);
        movie.frames.push_back(canvas);
        movie.opacity.push_back(opacity);
        GraphicsControlBlock control{};
        // The graphics control block is read again here to get the frame's delay in hundredths of
        // a second.
        DGifSavedExtensionToGCB(gif, i, &control);
        movie.delays_cs.push_back(control.DelayTime);
        read_extensions(movie, image.ExtensionBlocks, image.ExtensionBlockCount);
        // Only background disposal clears anything; every other mode leaves the canvas as it is
        // for the next frame.
        if (disposal == DISPOSE_BACKGROUND) {
            clear_gif_frame(image.ImageDesc, movie.width, opacity);
        }
    }
    // Blocks after the last picture: the comment.
    read_extensions(movie, gif->ExtensionBlocks, gif->ExtensionBlockCount);
    DGifCloseFile(gif, &error);
    return movie;
}

WebpMovie decode_webp(const std::string& path) {
    WebpMovie movie;
    // `bytes` stays alive until the function returns, so the WebPData that points into it remains
    // valid for the decoder's whole life.
    const std::string bytes = test::read_file(path);
    const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options{};
    WebPAnimDecoderOptionsInit(&options);
    // RGBA output gives 4 bytes per pixel, which are split below into RGB and a separate opacity.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info{};
    if (decoder == nullptr || WebPAnimDecoderGetInfo(decoder, &info) == 0) {
        ADD_FAILURE() << path << " is not an animated WebP";
        WebPAnimDecoderDelete(decoder);
        return movie;
    }
    movie.width = static_cast<int>(info.canvas_width);
    movie.height = static_cast<int>(info.canvas_height);
    movie.loop_count = static_cast<int>(info.loop_count);
    // Beginning with 0 and appending each frame's end time gives one more entry than there are
    // frames: frame k runs from start_ms[k] to start_ms[k+1]. For example, frames of 40 and 60 ms
    // give {0, 40, 100}.
    movie.start_ms.push_back(0);
    while (WebPAnimDecoderHasMoreFrames(decoder) != 0) {
        std::uint8_t* rgba = nullptr;
        int end_ms = 0;
        // The decoder returns the fully composited canvas in a buffer it owns, so the buffer is
        // copied before the next call.
        WebPAnimDecoderGetNext(decoder, &rgba, &end_ms);
        RgbPicture rgb;
        std::vector<std::uint8_t> opacity;
        for (std::size_t i = 0; i < info.canvas_width * info.canvas_height; ++i) {
            rgb.insert(rgb.end(), rgba + i * 4, rgba + i * 4 + 3);
            opacity.push_back(rgba[i * 4 + 3]);
        }
        movie.frames.push_back(std::move(rgb));
        movie.opacity.push_back(std::move(opacity));
        movie.start_ms.push_back(end_ms);
    }
    WebPChunkIterator chunk{};
    // Index 1 asks the demuxer for the first XMP chunk; its bytes are copied before the iterator
    // is released.
    if (WebPDemuxGetChunk(WebPAnimDecoderGetDemuxer(decoder), "XMP ", 1, &chunk) != 0) {
        movie.xmp.assign(reinterpret_cast<const char*>(chunk.chunk.bytes), chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    WebPAnimDecoderDelete(decoder);
    return movie;
}

namespace {

// Records the frame's time and size (the last frame's size wins), then converts it to RGB24 at the
// same size with point sampling.
void take_picture(DecodedMedia& media, const AVFrame* frame, double seconds) {
    media.frame_seconds.push_back(seconds);
    media.width = frame->width;
    media.height = frame->height;
    SwsContext* converter = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
        frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // BT.709 coefficients on both sides, limited-range input (0), full-range output (1), zero
    // brightness, and contrast and saturation of 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(converter, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
    // last_frames is a window of the newest KEPT_FRAMES frames, so the oldest is dropped before
    // the new one is added.
    if (media.last_frames.size() == KEPT_FRAMES) {
        media.last_frames.erase(media.last_frames.begin());
    }
    media.last_frames.emplace_back(static_cast<std::size_t>(frame->width * frame->height) * 3, 0);
    std::array<std::uint8_t*, 1> planes = {media.last_frames.back().data()};
    const std::array<int, 1> strides = {frame->width * 3};
    sws_scale(converter, frame->data, frame->linesize, 0, frame->height, planes.data(),
              strides.data());
    sws_freeContext(converter);
    // first_frames keeps copies of the first KEPT_FRAMES frames and never changes after that.
    if (media.first_frames.size() < KEPT_FRAMES) {
        media.first_frames.push_back(media.last_frames.back());
    }
}

// Each frame is converted to mono float at its own rate with a resampler made and freed for this
// frame; `got` is the number of samples actually produced.
void take_sound(DecodedMedia& media, const AVFrame* frame, double seconds) {
    SwrContext* resampler = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    AVChannelLayout layout{};
    av_channel_layout_copy(&layout, &frame->ch_layout);
    swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, frame->sample_rate, &layout,
                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    swr_init(resampler);
    std::vector<float> samples(static_cast<std::size_t>(frame->nb_samples));
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
    const int got =
        swr_convert(resampler, &out, frame->nb_samples,
                    const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    swr_free(&resampler);
    av_channel_layout_uninit(&layout);
    // Sound plays on without gaps from the first frame's time, as players play it:
    // the later frames' times are rounded to the container's (WebM's milliseconds).
    if (media.sound.empty()) {
        media.sound.assign(
            static_cast<std::size_t>(std::max(0L, std::lround(seconds * EXPORT_SAMPLE_RATE_HZ))),
            0.0f);
    }
    media.sound.insert(media.sound.end(), samples.begin(), samples.begin() + got);
}

// What the container says of its streams: the video's codec, profile and
// pixels, and where its last picture and its sound end.
void read_streams(DecodedMedia& media, const AVFormatContext* format) {
    // A stream's length is its duration times its time base; when that is missing, it comes from
    // the DURATION tag instead.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        double length = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0) {
            // Matroska gives a stream's length as a tag, "HH:MM:SS.nnnnnnnnn", from
            // the stream's start.
            const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "DURATION", nullptr, 0);
            int hours = 0;
            int minutes = 0;
            double seconds = 0.0;
            char colon = 0;
            std::istringstream text(tag != nullptr ? tag->value : "");
            // "00:00:02.500000000" parses to 2.5 seconds. On failure a test failure is added and
            // whatever was parsed, possibly nothing, still gives the length.
            if (!(text >> hours >> colon >> minutes >> colon >> seconds)) {
                ADD_FAILURE() << "stream " << i << " has no length";
            }
            length = hours * 3600.0 + minutes * 60.0 + seconds;
        }
        // With more than one video stream, the last one's details are the ones kept.
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            media.video_codec = avcodec_get_name(parameters->codec_id);
            media.video_profile = parameters->profile;
            const char* pixels =
                av_get_pix_fmt_name(static_cast<AVPixelFormat>(parameters->format));
            media.pixel_format = pixels != nullptr ? pixels : "";
            media.video_end_seconds = length;
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            media.sound_seconds = length;
        }
    }
}

}  // namespace

// Opens and probes the file, reads its comment and stream details, then decodes every packet, so
// that DecodedMedia holds the pictures, the sound and the timings together.
DecodedMedia decode_media(const std::string& path) {
    DecodedMedia media;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        ADD_FAILURE() << path << " does not open";
        avformat_close_input(&format);
        return media;
    }
    if (const AVDictionaryEntry* comment = av_dict_get(format->metadata, "comment", nullptr, 0)) {
        media.comment = comment->value;
    }
    read_streams(media, format);
    // One decoder per stream, at the stream's index, so a packet's stream_index selects its
    // decoder.
    std::vector<AVCodecContext*> decoders(format->nb_streams);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        decoders[i] = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
        avcodec_parameters_to_context(decoders[i], parameters);
        avcodec_open2(decoders[i], nullptr, nullptr);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes every frame the decoder has ready and times it in seconds from its stream's time base;
    // frames from any stream that is not video go to take_sound.
    const auto drain = [&](unsigned index) {
        while (avcodec_receive_frame(decoders[index], frame) >= 0) {
            const double seconds = static_cast<double>(frame->best_effort_timestamp) *
                                   av_q2d(format->streams[index]->time_base);
            if (decoders[index]->codec_type == AVMEDIA_TYPE_VIDEO) {
                take_picture(media, frame, seconds);
            } else {
                take_sound(media, frame, seconds);
            }
        }
    };
    // Draining after each packet keeps the frames in the order their packets were read.
    while (av_read_frame(format, packet) >= 0) {
        const auto index = static_cast<unsigned>(packet->stream_index);
        avcodec_send_packet(decoders[index], packet);
        av_packet_unref(packet);
        drain(index);
    }
    for (unsigned i = 0; i < decoders.size(); ++i) {
        // A null packet signals end of stream, so the final drain returns the frames the decoder
        // still held before it is freed.
        avcodec_send_packet(decoders[i], nullptr);
        drain(i);
        avcodec_free_context(&decoders[i]);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return media;
}

// Root mean square over [begin, end), counting only samples that exist but dividing by the full
// span (at least 1), so a range running past the end reads as partly silent. For example, half the
// span at 0.5 and the rest missing gives about 0.354.
double loudness(const std::vector<float>& sound, std::uint64_t begin, std::uint64_t end) {
    double squares = 0.0;
    for (std::uint64_t i = begin; i < end && i < sound.size(); ++i) {
        squares += static_cast<double>(sound[i]) * sound[i];
    }
    return std::sqrt(squares / static_cast<double>(std::max<std::uint64_t>(end - begin, 1)));
}

// From the first to the last rising zero crossing, each placed between samples.
// A crossing counts once the wave has been well below zero since the last one,
// so that a lossy codec's ripple around a slow wave's edge is not taken for a
// period of its own.
double pitch_hz(const std::vector<float>& sound, std::uint64_t begin, std::uint64_t end) {
    // The peak level sets the "well below zero" threshold of a quarter of the peak.
    float loudest = 0.0f;
    for (std::uint64_t i = begin; i < end && i < sound.size(); ++i) {
        loudest = std::max(loudest, std::abs(sound[i]));
    }
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    bool below = false;
    for (std::uint64_t i = begin + 1; i < end && i < sound.size(); ++i) {
        below = below || sound[i] < -loudest / 4;
        if (below && sound[i - 1] < 0.0f && sound[i] >= 0.0f) {
            // Places the crossing by linear interpolation: -0.2 then 0.6 puts it a quarter of the
            // way from sample i−1.
            const double at = static_cast<double>(i - 1) + sound[i - 1] / (sound[i - 1] - sound[i]);
            first = first < 0.0 ? at : first;
            last = at;
            ++crossings;
            below = false;
        }
    }
    // There are crossings − 1 periods between the first and last crossing. For example, 11
    // crossings 3000 samples apart at 48000 Hz give 160 Hz; fewer than two crossings give 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * double{EXPORT_SAMPLE_RATE_HZ} / (last - first);
}

// The tone sounds in each pass's stretch as the speaker stood at the end of the
// pass (give or take a pass where it changes), at its pitch.
void expect_tone(const std::vector<float>& sound, const Recording& run, const std::string& name) {
    // Pass p's stretch runs from the end of pass p−1 to the end of pass p and counts as sounding
    // above an RMS of 0.03; passes outside 1..passes are expected silent.
    const std::size_t passes = run.sounding.size();
    const auto heard = [&](std::size_t pass) {  // counted from 1
        return loudness(sound, sample_at_pass_end(pass - 1, PACE), sample_at_pass_end(pass, PACE)) >
               0.03;
    };
    const auto expected = [&](std::size_t pass) {
        return pass >= 1 && pass <= passes && run.sounding[pass - 1];
    };
    for (std::size_t pass = 1; pass <= passes; ++pass) {
        // A mismatch is allowed only next to a change in the expected state, which tolerates a
        // change landing one pass early or late.
        if (heard(pass) != expected(pass)) {
            EXPECT_TRUE(expected(pass - 1) != expected(pass) ||
                        expected(pass + 1) != expected(pass))
                << name << ": pass " << pass << (heard(pass) ? " sounds" : " is silent")
                << ", more than a pass from where the tone changes";
        }
    }
    int measured = 0;
    // Groups consecutive passes with the same state and divisor. `last` ends on the group's last
    // pass (1-based), and the measurement skips the group's first and last passes: for passes 3 to
    // 10 it measures from the end of pass 3 to the end of pass 9. Only sounding groups of at least
    // seven passes are measured, to within 0.5%.
    for (std::size_t first = 1; first <= passes;) {
        std::size_t last = first;
        while (last < passes && run.sounding[last] == run.sounding[first - 1] &&
               run.divisor[last] == run.divisor[first - 1]) {
            ++last;
        }
        if (run.sounding[first - 1] && last - first >= 6) {
            const double expected_hz = tone_frequency_hz(run.divisor[first - 1]);
            const double hz = pitch_hz(sound, sample_at_pass_end(first, PACE),
                                       sample_at_pass_end(last - 1, PACE));
            EXPECT_NEAR(hz, expected_hz, expected_hz * 0.005)
                << name << ": passes " << first << " to " << last;
            ++measured;
        }
        first = last + 1;
    }
    // At least two separate pitches must have been checked.
    EXPECT_GE(measured, 2) << name << ": stretches of one pitch measured";
}

std::string output_path(const std::string& name) {
    return (fs::path(test::temp_dir()) / name).string();
}

// How far the second sound strays from the first, as a share of the first's
// loudness.
double relative_error(const std::vector<float>& reference, const std::vector<float>& other) {
    double error = 0.0;
    double level = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double difference = i < other.size() ? other[i] - reference[i] : reference[i];
        error += difference * difference;
        level += static_cast<double>(reference[i]) * reference[i];
    }
    return std::sqrt(error / std::max(level, 1e-12));
}

// The picture after `passes` of a headless run of the replay (its frame dump),
// as the export's runs make it: without a mouse, seed 1.
std::vector<std::uint8_t> headless_picture(const std::string& replay, std::uint64_t passes) {
    const std::string replay_path = test::write_temp_file("headless.rep", replay);
    const std::string dump = output_path("headless.dump");
    // The same no-mouse, seed-1 settings as export_run, so both runs should produce the same
    // pictures.
    const auto result =
        test::run_zephyra({"--headless", "--no-mouse", "--seed", "1", "--passes",
                           std::to_string(passes), "--dump-frame", dump, replay_path});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string bytes = test::read_file(dump);
    return {bytes.begin(), bytes.end()};
}

// The top-level boxes of an MP4, in their order.
std::vector<std::string> mp4_boxes(const std::string& path) {
    const std::string bytes = test::read_file(path);
    std::vector<std::string> boxes;
    // Each box starts with a big-endian 32-bit size followed by its 4-character type. A size below
    // 8 (which in MP4 means "to the end of the file" or a 64-bit size) stops the walk after the
    // name is recorded; for example, 00 00 00 20 "ftyp" moves on by 32 bytes.
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
        };
        const std::uint32_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size < 8) {
            break;
        }
        at += size;
    }
    return boxes;
}

PngRead read_png(const std::string& path) {
    PngRead read;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << path << " does not open";
        return read;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // EXPAND turns palette and low-depth pixels into 8-bit channels and tRNS into alpha, so pixels
    // can be read as whole bytes.
    png_read_png(png, info, PNG_TRANSFORM_EXPAND, nullptr);
    read.width = static_cast<int>(png_get_image_width(png, info));
    read.height = static_cast<int>(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < read.height; ++y) {
        for (int x = 0; x < read.width; ++x) {
            const png_bytep pixel = rows[y] + x * channels;
            read.rgb.insert(read.rgb.end(), pixel, pixel + 3);
            // Alpha is collected only for four-channel images; otherwise `alpha` stays empty.
            if (channels == 4) {
                read.alpha.push_back(pixel[3]);
            }
        }
    }
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
        // If several text chunks use the key "Comment", the last one is kept.
        if (std::string_view(texts[i].key) == "Comment") {
            read.comment = texts[i].text;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return read;
}

}  // namespace zephyra::test

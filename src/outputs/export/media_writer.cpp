// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/media_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "view/picture_scale.h"
#include "view/shades.h"

namespace zephyra {

namespace {

// Each custom reader or writer over the file gets a buffer of this many bytes (64 KiB), which
// FFmpeg fills or drains before calling the callbacks below.
constexpr int IO_BUFFER_BYTES = 1 << 16;
// One table entry for each coverage value from 0 to COVERAGE_FULL, so a coverage byte can index
// the shade tables directly.
constexpr int SHADES = COVERAGE_FULL + 1;
// A keyframe every few seconds lets players seek without making the file much
// larger: the picture changes little from pass to pass.
constexpr int SECONDS_PER_KEYFRAME = 5;
// Uncompressed sound goes to the encoder in pieces of this many samples.
constexpr int PCM_FRAME_SAMPLES = 4096;

// The file's descriptor with our own position: the muxer seeks back to fill in
// sizes, and a fast-start MP4 reads its own data again to move it.
struct FileSink {
    // Borrowed from the caller's FILE through fileno and never closed here; all I/O goes through
    // pread and pwrite, so the descriptor's own offset is never used.
    int fd = -1;
    // Where the next read or write lands; seek_sink moves it and the read and write callbacks
    // advance it.
    std::int64_t position = 0;
    // The highest byte written so far, kept across seeks back, so AVSEEK_SIZE and SEEK_END see the
    // full length.
    std::int64_t size = 0;
};

}  // namespace

// Everything one export holds, from open_writer to close_writer; close_writer frees every member
// whether or not setup got that far.
struct MediaWriter {
    MediaSettings settings;
    FileSink sink;
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;

    AVCodecContext* video = nullptr;
    AVStream* video_stream = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* shade_converter = nullptr;  // the 256 shades, RGB to YUV
    SwsContext* halver = nullptr;           // coverage to half size, for chroma
    // Empty until the first picture, so the first add_frame always builds the tables.
    std::optional<Rgb> shades_for;          // the foreground the shades are of
    // Indexed by coverage: entry 0 is the background's value and entry COVERAGE_FULL is the
    // foreground's.
    std::array<std::uint8_t, SHADES> luma{};
    std::array<std::uint8_t, SHADES> blue{};  // Cb
    std::array<std::uint8_t, SHADES> red{};   // Cr
    // The coverage scaled to half width and height, one byte per chroma sample.
    std::vector<std::uint8_t> half;           // coverage at half size

    AVCodecContext* audio = nullptr;
    AVStream* audio_stream = nullptr;
    AVFrame* sound = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;  // mono float samples not yet encoded
    // Samples per encoder frame: the encoder's frame_size, or PCM_FRAME_SAMPLES when it takes any
    // length.
    int audio_frame_samples = 0;
    // Also the pts of the next sound frame, in 1/sample_rate units.
    std::int64_t samples_sent = 0;
    // Scratch space for one frame of samples read from the fifo.
    std::vector<float> chunk;
};

namespace {

// The array starts zeroed, so the text is terminated even if av_strerror writes nothing.
std::string error_text(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

// FFmpeg's write callback: the whole buffer is written at the sink's position, looping over short
// writes, and then the position moves past it.
int write_to_sink(void* opaque, std::uint8_t* bytes, int length) {
    auto* sink = static_cast<FileSink*>(opaque);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(length)) {
        const ssize_t written =
            pwrite(sink->fd, bytes + done, static_cast<std::size_t>(length) - done,
                   static_cast<off_t>(sink->position + static_cast<std::int64_t>(done)));
        // An interrupted call wrote nothing, so the same piece is tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes becomes EIO, so the loop cannot spin without progress.
        if (written <= 0) {
            return AVERROR(written < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(written);
    }
    // Size is a high-water mark: after the muxer seeks back to patch a header, later writes do not
    // shrink it.
    sink->position += length;
    sink->size = std::max(sink->size, sink->position);
    return length;
}

// FFmpeg's read callback: it reads at most `length` bytes at the position and reports end of file
// as AVERROR_EOF, not as zero bytes.
int read_from_sink(void* opaque, std::uint8_t* bytes, int length) {
    auto* sink = static_cast<FileSink*>(opaque);
    ssize_t got = -1;
    do {
        got = pread(sink->fd, bytes, static_cast<std::size_t>(length),
                    static_cast<off_t>(sink->position));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return AVERROR(errno);
    }
    if (got == 0) {
        return AVERROR_EOF;
    }
    sink->position += got;
    return static_cast<int>(got);
}

// AVSEEK_FORCE is masked off because it only hints at the cost of seeking. AVSEEK_SIZE reports the
// size without moving, and the other modes only move the recorded position, so no system call is
// made. For example, SEEK_END with offset -8 on a 100-byte file sets position 92.
std::int64_t seek_sink(void* opaque, std::int64_t offset, int whence) {
    auto* sink = static_cast<FileSink*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return sink->size;
        case SEEK_SET: sink->position = offset; break;
        case SEEK_CUR: sink->position += offset; break;
        case SEEK_END: sink->position = sink->size + offset; break;
        default: return AVERROR(EINVAL);
    }
    return sink->position;
}

// Wraps a sink in an AVIOContext with only the read or only the write callback, depending on
// `writing`. The buffer belongs to the context once it exists and is freed here if it cannot be
// made.
AVIOContext* sink_context(FileSink* sink, bool writing) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
    if (buffer == nullptr) {
        return nullptr;
    }
    AVIOContext* context = avio_alloc_context(buffer, IO_BUFFER_BYTES, writing ? 1 : 0, sink,
                                              writing ? nullptr : read_from_sink,
                                              writing ? write_to_sink : nullptr, seek_sink);
    if (context == nullptr) {
        av_free(buffer);
    }
    return context;
}

// The buffer is freed through the context's own field because that field holds the buffer in use.
// The context pointer is nulled by avio_context_free, so freeing twice is harmless.
void free_sink_context(AVIOContext*& context) {
    if (context != nullptr) {
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
}

// The MP4 muxer's fast start reads the file it has written; it gets a reader of
// its own over the same descriptor instead of opening the file by name.
int open_reader(AVFormatContext* format, AVIOContext** reader, const char* /*url*/, int flags,
                AVDictionary** /*options*/) {
    // Only reads are served; any attempt by the muxer to open something for writing is refused.
    if ((flags & AVIO_FLAG_WRITE) != 0) {
        return AVERROR(EPERM);
    }
    // open_file stores the writer in the format context's opaque, which is how this callback
    // reaches the file.
    auto* writer = static_cast<MediaWriter*>(format->opaque);
    // The reader starts at byte 0 with the size written so far and keeps its own position, so it
    // does not disturb the writer's sink. It is deleted in close_reader.
    auto* sink = new FileSink{writer->sink.fd, 0, writer->sink.size};
    *reader = sink_context(sink, false);
    if (*reader == nullptr) {
        delete sink;
        return AVERROR(ENOMEM);
    }
    return 0;
}

// The FileSink made in open_reader lives in the context's opaque and goes with it.
int close_reader(AVFormatContext* /*format*/, AVIOContext* reader) {
    delete static_cast<FileSink*>(reader->opaque);
    free_sink_context(reader);
    return 0;
}

// On failure, reason names the encoder both by its display name and by the name it was looked up
// with.
const AVCodec* find_encoder(std::string_view name, std::string_view known_as, std::string& reason) {
    const AVCodec* codec = avcodec_find_encoder_by_name(std::string(name).c_str());
    if (codec == nullptr) {
        reason = "the installed FFmpeg libraries have no " + std::string(known_as) + " encoder (" +
                 std::string(name) + ")";
    }
    return codec;
}

// Packets the encoder has ready go into the file, their times in the stream's
// time base; EAGAIN (it wants more input) and EOF (flushed) end the loop.
int write_packets(MediaWriter& writer, AVCodecContext* encoder, AVStream* stream) {
    for (;;) {
        // The same packet is reused for every receive; av_interleaved_write_frame takes its data,
        // leaving it ready for the next.
        int result = avcodec_receive_packet(encoder, writer.packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return 0;
        }
        if (result < 0) {
            return result;
        }
        // A video packet with no duration gets the nominal length of a frame, in encoder ticks,
        // before the times are rescaled.
        if (writer.packet->duration == 0 && encoder == writer.video) {
            writer.packet->duration = writer.settings.ticks_per_frame;
        }
        // The muxer may have changed the stream's time base when the header was written, so times
        // are converted here. For example, with 1/60 in the encoder and 1/15360 in the stream, pts
        // 3 becomes 768.
        av_packet_rescale_ts(writer.packet, encoder->time_base, stream->time_base);
        writer.packet->stream_index = stream->index;
        result = av_interleaved_write_frame(writer.format, writer.packet);
        if (result < 0) {
            return result;
        }
    }
}

// A null frame puts the encoder into flushing. Either way, every packet it then has ready is
// written out.
int encode(MediaWriter& writer, AVCodecContext* encoder, AVStream* stream, const AVFrame* frame) {
    const int result = avcodec_send_frame(encoder, frame);
    return result < 0 ? result : write_packets(writer, encoder, stream);
}

bool fail(std::string& reason, std::string_view what, int code) {
    reason = std::string(what) + ": " + error_text(code);
    return false;
}

// Sets one of the encoder's own named options on its private data. It must run before
// avcodec_open2 to have any effect.
void set_private(AVCodecContext* encoder, const char* name, const char* value) {
    av_opt_set(encoder->priv_data, name, value, 0);
}

// Settings that keep encoding many times faster than the run plays, measured on
// the demo at 1280 x 960 (bench/export_bench.cpp, BM_ExportQuality). x264's
// fastest preset with CABAC, the arithmetic coder it leaves out: a fifth smaller
// for 2% more work. Presets that search harder (superfast, veryfast) make
// another 20-35% less at the same PSNR, but take 1.5 to 2.5 times as long.
// Its constant-rate factor is --quality as it stands: at 28, 150 kb/s of video
// (against 265 kb/s before, at 23 with CAVLC) at 51.7 dB, within 0.3 dB of it
// and with no ghosts of erased lines on the black, which from 32 on begin to
// show. VP9 in its realtime mode, told that the picture is screen content (a
// sixth smaller for a tenth more time); its constant-quality level is --quality
// less 8, which gives about the PSNR of x264 at the same --quality from 28 to 40
// (within 1 dB; VP9 reaches no more than about 51.9 dB at any level): at 28,
// 121 kb/s at 51.3 dB, against 98 kb/s at 49.6 dB before.
int vp9_level_for(std::int32_t quality) {
    // For example, quality 28 gives level 20, quality 5 clamps to 0, and quality 80 clamps to 63.
    constexpr std::int32_t BELOW_QUALITY = 8;
    constexpr std::int32_t HIGHEST = 63;
    return std::clamp(quality - BELOW_QUALITY, 0, HIGHEST);
}

// Encoders other than these two are opened with FFmpeg's defaults.
void tune_video(AVCodecContext* encoder, std::string_view name, std::int32_t quality) {
    if (name == "libx264") {
        set_private(encoder, "preset", "ultrafast");
        set_private(encoder, "x264-params", "cabac=1");
        set_private(encoder, "crf", std::to_string(quality).c_str());
    } else if (name == "libvpx-vp9") {
        set_private(encoder, "deadline", "realtime");
        set_private(encoder, "cpu-used", "8");
        set_private(encoder, "row-mt", "1");
        set_private(encoder, "tune-content", "screen");
        set_private(encoder, "crf", std::to_string(vp9_level_for(quality)).c_str());
        // With no bit rate set, the crf level alone governs VP9's output.
        encoder->bit_rate = 0;
    }
}

// FFmpeg's AAC encoder searches hard for the best quantisation by default; its
// fast search costs a quarter of the time and makes no audible difference to a
// square wave. Opus's free variable rate takes a square wave for hard music and
// spends twice its rate on it (95 kb/s for 48 on the demo); held to about its
// rate, the tone sounds the same.
void tune_audio(AVCodecContext* encoder, std::string_view name) {
    // Any other encoder, such as PCM, keeps its defaults.
    if (name == "aac") {
        set_private(encoder, "aac_coder", "fast");
    } else if (name == "libopus") {
        set_private(encoder, "vbr", "constrained");
    }
}

// Creates the video encoder, its stream and a reusable picture. It also sets up the two scalers:
// one converts the shade colours once, and one halves the coverage for every picture. All of this
// must happen before open_file writes the header.
bool open_video(MediaWriter& writer, const AVCodec* codec, std::string& reason) {
    const MediaSettings& settings = writer.settings;
    writer.video = avcodec_alloc_context3(codec);
    writer.video_stream = avformat_new_stream(writer.format, nullptr);
    writer.picture = av_frame_alloc();
    if (writer.video == nullptr || writer.video_stream == nullptr || writer.picture == nullptr) {
        return fail(reason, "cannot set up the video encoder", AVERROR(ENOMEM));
    }
    AVCodecContext* encoder = writer.video;
    encoder->width = settings.width;
    encoder->height = settings.height;
    // One time-base unit is one tick, so add_frame can use its tick directly as the pts.
    encoder->time_base = AVRational{1, settings.ticks_per_second};
    encoder->framerate = AVRational{settings.ticks_per_second, settings.ticks_per_frame};
    // Frames between keyframes. For example, at 60 ticks per second and 2 ticks per frame, this
    // gives 5 * 60 / 2 = 150.
    encoder->gop_size = SECONDS_PER_KEYFRAME * settings.ticks_per_second / settings.ticks_per_frame;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // Limited (MPEG) range, matching the destination range given to the shade converter below.
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    // Containers that need the codec headers up front, such as MP4, get them through extradata
    // rather than in the stream.
    if ((writer.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    tune_video(encoder, settings.codecs.video_encoder, settings.quality);
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0) {
        return fail(reason,
                    "the " + std::string(settings.codecs.video_name) + " encoder refuses " +
                        std::to_string(settings.width) + " x " + std::to_string(settings.height),
                    result);
    }
    result = avcodec_parameters_from_context(writer.video_stream->codecpar, encoder);
    // This only asks for a time base; the muxer may choose another at header time, which
    // write_packets allows for.
    writer.video_stream->time_base = encoder->time_base;
    writer.picture->format = encoder->pix_fmt;
    writer.picture->width = encoder->width;
    writer.picture->height = encoder->height;
    if (result >= 0) {
        // Planes are allocated only after format, width and height are set, and only if the
        // parameters were copied.
        result = av_frame_get_buffer(writer.picture, 0);
    }
    // Both sides are SHADES wide and 2 rows high with point sampling, so each RGB shade maps to
    // exactly one Y, U and V value with no scaling.
    writer.shade_converter =
        sws_getContext(SHADES, 2, AV_PIX_FMT_RGB24, SHADES, 2, AV_PIX_FMT_YUV444P, SWS_POINT,
                       nullptr, nullptr, nullptr);
    // Area averaging makes each half-size sample the mean coverage of its 2 x 2 block, for 4:2:0
    // chroma. For example, 1280 x 960 becomes 640 x 480.
    writer.halver =
        sws_getContext(settings.width, settings.height, AV_PIX_FMT_GRAY8, settings.width / 2,
                       settings.height / 2, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr);
    if (result < 0 || writer.shade_converter == nullptr || writer.halver == nullptr) {
        return fail(reason, "cannot set up the video encoder",
                    result < 0 ? result : AVERROR(ENOMEM));
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The source is full-range RGB and the destination limited range, both with BT.709
    // coefficients. Contrast and saturation of 1 << 16 are 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(writer.shade_converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    writer.half.resize(static_cast<std::size_t>(settings.width / 2) *
                       static_cast<std::size_t>(settings.height / 2));
    return true;
}

// Mono float, packed or planar, is preferred, so the resampler only changes layout. Otherwise the
// encoder's first format is used: for pcm_s16le that is 16-bit, and floats get converted.
AVSampleFormat sample_format_for(const AVCodec* codec) {
    if (codec->sample_fmts == nullptr) {
        return AV_SAMPLE_FMT_FLT;
    }
    for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE;
         ++format) {
        if (*format == AV_SAMPLE_FMT_FLT || *format == AV_SAMPLE_FMT_FLTP) {
            return *format;
        }
    }
    return codec->sample_fmts[0];
}

// Sets up a mono encoder at the export's rate, one reusable frame, a resampler and a fifo that
// collects samples until a whole frame is ready.
bool open_audio(MediaWriter& writer, const AVCodec* codec, std::string& reason) {
    const MediaSettings& settings = writer.settings;
    writer.audio = avcodec_alloc_context3(codec);
    writer.audio_stream = avformat_new_stream(writer.format, nullptr);
    writer.sound = av_frame_alloc();
    if (writer.audio == nullptr || writer.audio_stream == nullptr || writer.sound == nullptr) {
        return fail(reason, "cannot set up the sound encoder", AVERROR(ENOMEM));
    }
    AVCodecContext* encoder = writer.audio;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;  // not const: libswresample 4 wants it so
    av_channel_layout_copy(&encoder->ch_layout, &mono);
    encoder->sample_rate = settings.sample_rate_hz;
    encoder->sample_fmt = sample_format_for(codec);
    encoder->time_base = AVRational{1, settings.sample_rate_hz};
    encoder->bit_rate = settings.codecs.audio_bit_rate;
    // Asks the encoder for bit-exact output, so the same input encodes to the same bytes.
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    if ((writer.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    tune_audio(encoder, settings.codecs.audio_encoder);
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0) {
        return fail(reason, "the " + std::string(settings.codecs.audio_name) + " encoder fails",
                    result);
    }
    result = avcodec_parameters_from_context(writer.audio_stream->codecpar, encoder);
    writer.audio_stream->time_base = encoder->time_base;
    // PCM encoders report frame_size 0 because they take frames of any length, and then 4096 is
    // used.
    writer.audio_frame_samples = encoder->frame_size > 0 ? encoder->frame_size : PCM_FRAME_SAMPLES;
    writer.sound->format = encoder->sample_fmt;
    writer.sound->sample_rate = encoder->sample_rate;
    writer.sound->nb_samples = writer.audio_frame_samples;
    if (result >= 0) {
        result = av_channel_layout_copy(&writer.sound->ch_layout, &encoder->ch_layout);
    }
    if (result >= 0) {
        result = av_frame_get_buffer(writer.sound, 0);
    }
    if (result >= 0) {
        // The input and output have the same layout and rate, so only the sample format changes:
        // float to the encoder's format.
        result =
            swr_alloc_set_opts2(&writer.resampler, &mono, encoder->sample_fmt, encoder->sample_rate,
                                &mono, AV_SAMPLE_FMT_FLT, settings.sample_rate_hz, 0, nullptr);
    }
    if (result >= 0) {
        result = swr_init(writer.resampler);
    }
    // The size given is only the starting capacity; av_audio_fifo_write grows the fifo as needed.
    writer.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, 1, writer.audio_frame_samples);
    if (result < 0 || writer.fifo == nullptr) {
        return fail(reason, "cannot set up the sound encoder",
                    result < 0 ? result : AVERROR(ENOMEM));
    }
    writer.chunk.resize(static_cast<std::size_t>(writer.audio_frame_samples));
    return true;
}

// Points the muxer at the caller's file through the sink, starting at byte 0, with open_reader for
// fast start. It then writes the header, which needs every stream already added.
bool open_file(MediaWriter& writer, std::FILE* file, std::string& reason) {
    writer.sink.fd = fileno(file);
    writer.format->pb = sink_context(&writer.sink, true);
    if (writer.format->pb == nullptr) {
        return fail(reason, "cannot set up the file", AVERROR(ENOMEM));
    }
    // CUSTOM_IO tells the library that pb is ours; close_writer frees it, since
    // avformat_free_context does not.
    writer.format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    writer.format->opaque = &writer;
    writer.format->io_open = open_reader;
    writer.format->io_close2 = close_reader;
    AVDictionary* options = nullptr;
    // Fast start moves the MP4 index to the front after the trailer, which is why the muxer reads
    // back through open_reader. With RF64 on auto, a WAV switches to RF64 only when it outgrows
    // the plain format.
    if (writer.settings.codecs.muxer == "mp4") {
        av_dict_set(&options, "movflags", "+faststart", 0);
    } else if (writer.settings.codecs.muxer == "wav") {
        av_dict_set(&options, "rf64", "auto", 0);
    }
    if (!writer.settings.comment.empty()) {
        av_dict_set(&writer.format->metadata, "comment", writer.settings.comment.c_str(), 0);
    }
    // The muxer removes the options it uses; whatever remains is freed in the next step.
    const int result = avformat_write_header(writer.format, &options);
    av_dict_free(&options);
    return result >= 0 || fail(reason, "cannot write the header", result);
}

// Sends the samples waiting in the queue to the encoder, a whole frame at a time;
// at the end (`last`) the rest as a shorter frame.
bool send_sound(MediaWriter& writer, bool last, std::string& reason) {
    // For example, with 3000 samples queued and 1024 per frame, two frames are sent and 952
    // remain. With `last` set, those 952 then go as one shorter frame.
    while (av_audio_fifo_size(writer.fifo) >= writer.audio_frame_samples ||
           (last && av_audio_fifo_size(writer.fifo) > 0)) {
        const int count = std::min(av_audio_fifo_size(writer.fifo), writer.audio_frame_samples);
        void* chunk = writer.chunk.data();
        av_audio_fifo_read(writer.fifo, &chunk, count);
        int result = av_frame_make_writable(writer.sound);
        const auto* input = reinterpret_cast<const std::uint8_t*>(writer.chunk.data());
        // Set on every pass so that a shorter last frame is not sent at full length.
        writer.sound->nb_samples = count;
        if (result >= 0) {
            result = swr_convert(writer.resampler, writer.sound->data, count, &input, count);
        }
        // Each frame's pts counts the samples sent before it: the third 1024-sample frame gets pts
        // 2048.
        writer.sound->pts = writer.samples_sent;
        writer.samples_sent += count;
        if (result >= 0) {
            result = encode(writer, writer.audio, writer.audio_stream, writer.sound);
        }
        if (result < 0) {
            return fail(reason, "cannot encode the sound", result);
        }
    }
    return true;
}

// The YUV of every shade between the background and `foreground`.
void convert_shades(MediaWriter& writer, Rgb foreground) {
    // Each shade is written twice, as two identical rows, because the converter was set up for 2
    // rows. Only the first row of each output plane is kept.
    std::array<std::uint8_t, SHADES * 3 * 2> rgb{};
    const ShadeTable shades = shade_table(foreground);
    for (int level = 0; level < SHADES; ++level) {
        const Rgb shade = shades[static_cast<std::size_t>(level)];
        for (std::size_t row = 0; row < 2; ++row) {
            const std::size_t at = (row * SHADES + static_cast<std::size_t>(level)) * 3;
            rgb[at] = shade.r;
            rgb[at + 1] = shade.g;
            rgb[at + 2] = shade.b;
        }
    }
    std::array<std::uint8_t, SHADES * 2> y{};
    std::array<std::uint8_t, SHADES * 2> u{};
    std::array<std::uint8_t, SHADES * 2> v{};
    const std::array<const std::uint8_t*, 1> source = {rgb.data()};
    const std::array<int, 1> source_stride = {SHADES * 3};
    const std::array<std::uint8_t*, 3> planes = {y.data(), u.data(), v.data()};
    const std::array<int, 3> strides = {SHADES, SHADES, SHADES};
    sws_scale(writer.shade_converter, source.data(), source_stride.data(), 0, 2, planes.data(),
              strides.data());
    std::copy_n(y.begin(), SHADES, writer.luma.begin());
    std::copy_n(u.begin(), SHADES, writer.blue.begin());
    std::copy_n(v.begin(), SHADES, writer.red.begin());
    // Records which foreground the tables hold, so add_frame rebuilds them only when the colour
    // changes.
    writer.shades_for = foreground;
}

// Looks each pixel's shade up in `shades`, eight at a time where all eight
// are background (most of a line-art picture).
void look_up_row(const std::uint8_t* in, std::size_t width,
                 const std::array<std::uint8_t, SHADES>& shades, std::uint8_t* out) {
    // A group of eight coverage bytes that reads as zero is all background, so shades[0] is copied
    // in one go. For example, with width 13 there is one group of eight, and the last five bytes
    // go one by one.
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

// Coverage is read as width * height bytes, row after row. The picture's rows may be padded, so
// each one starts at its linesize.
void fill_luma(MediaWriter& writer, std::span<const std::uint8_t> coverage) {
    const auto width = static_cast<std::size_t>(writer.settings.width);
    const std::array<std::uint8_t, SHADES> luma = writer.luma;
    for (std::size_t y = 0; y < static_cast<std::size_t>(writer.settings.height); ++y) {
        look_up_row(
            coverage.data() + y * width, width, luma,
            writer.picture->data[0] + y * static_cast<std::size_t>(writer.picture->linesize[0]));
    }
}

// The chroma of a 2 x 2 block is the shade of its averaged coverage, not an average of four
// colours. Cb and Cr both use the same half-size row.
void fill_chroma(MediaWriter& writer, std::span<const std::uint8_t> coverage) {
    const std::array<const std::uint8_t*, 1> source = {coverage.data()};
    const std::array<int, 1> source_stride = {writer.settings.width};
    const int half_width = writer.settings.width / 2;
    const std::array<std::uint8_t*, 1> halved = {writer.half.data()};
    const std::array<int, 1> halved_stride = {half_width};
    sws_scale(writer.halver, source.data(), source_stride.data(), 0, writer.settings.height,
              halved.data(), halved_stride.data());
    const auto width = static_cast<std::size_t>(half_width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(writer.settings.height / 2); ++y) {
        const std::uint8_t* in = writer.half.data() + y * width;
        look_up_row(
            in, width, writer.blue,
            writer.picture->data[1] + y * static_cast<std::size_t>(writer.picture->linesize[1]));
        look_up_row(
            in, width, writer.red,
            writer.picture->data[2] + y * static_cast<std::size_t>(writer.picture->linesize[2]));
    }
}

// Safe on a partly built writer: open_writer relies on it when any setup step fails. The format
// may be null, and the other free functions accept null pointers.
void close_writer(MediaWriter* writer) {
    if (writer->format != nullptr) {
        free_sink_context(writer->format->pb);
        avformat_free_context(writer->format);
    }
    avcodec_free_context(&writer->video);
    avcodec_free_context(&writer->audio);
    av_frame_free(&writer->picture);
    av_frame_free(&writer->sound);
    av_packet_free(&writer->packet);
    sws_freeContext(writer->shade_converter);
    sws_freeContext(writer->halver);
    swr_free(&writer->resampler);
    if (writer->fifo != nullptr) {
        av_audio_fifo_free(writer->fifo);
    }
    delete writer;
}

MediaWriter* open_writer(std::FILE* file, const MediaSettings& settings, std::string& reason) {
    // The libraries' own remarks (the encoder's settings, ...) are no concern of
    // the person exporting; their errors come back to us as results.
    av_log_set_level(AV_LOG_QUIET);
    const MediaCodecs& codecs = settings.codecs;
    const AVCodec* video_codec = nullptr;
    const AVCodec* audio_codec = nullptr;
    // Video is looked up first, and audio is not looked up if video is missing. The reason names
    // the first encoder not found.
    if ((settings.with_video && (video_codec = find_encoder(codecs.video_encoder, codecs.video_name,
                                                            reason)) == nullptr) ||
        (settings.with_audio && (audio_codec = find_encoder(codecs.audio_encoder, codecs.audio_name,
                                                            reason)) == nullptr)) {
        return nullptr;
    }
    // Until release, any early return frees whatever was built so far through close_writer. After
    // release, the caller owns the writer and must free it through the close procedure.
    std::unique_ptr<MediaWriter, void (*)(MediaWriter*)> writer(new MediaWriter, close_writer);
    writer->settings = settings;
    writer->packet = av_packet_alloc();
    const int result = avformat_alloc_output_context2(&writer->format, nullptr,
                                                      std::string(codecs.muxer).c_str(), nullptr);
    if (result < 0 || writer->packet == nullptr) {
        fail(reason, "cannot set up the " + std::string(codecs.muxer) + " file",
             result < 0 ? result : AVERROR(ENOMEM));
        return nullptr;
    }
    // The streams must exist before open_file writes the header, so this order is required.
    if ((video_codec != nullptr && !open_video(*writer, video_codec, reason)) ||
        (audio_codec != nullptr && !open_audio(*writer, audio_codec, reason)) ||
        !open_file(*writer, file, reason)) {
        return nullptr;
    }
    return writer.release();
}

// Converts coverage to YUV 4:2:0 through the shade tables for `foreground`, stamps the picture
// with `tick` and encodes it.
bool add_frame(MediaWriter& writer, std::span<const std::uint8_t> coverage, Rgb foreground,
               std::int64_t tick, std::string& reason) {
    // The encoder may still hold a reference to the previous picture's buffers; this gives the
    // picture buffers it can overwrite.
    int result = av_frame_make_writable(writer.picture);
    if (result < 0) {
        return fail(reason, "cannot encode the picture", result);
    }
    // The tables are built again only when the colour differs from the one they were made for.
    if (writer.shades_for != foreground) {
        convert_shades(writer, foreground);
    }
    fill_luma(writer, coverage);
    fill_chroma(writer, coverage);
    writer.picture->pts = tick;
    result = encode(writer, writer.video, writer.video_stream, writer.picture);
    return result >= 0 || fail(reason, "cannot encode the picture", result);
}

bool add_sound(MediaWriter& writer, std::span<const float> samples, std::string& reason) {
    // The fifo's interface takes non-const plane pointers; it only reads from them here.
    void* data = const_cast<float*>(samples.data());
    const int result = av_audio_fifo_write(writer.fifo, &data, static_cast<int>(samples.size()));
    if (result < 0) {
        return fail(reason, "cannot queue the sound", result);
    }
    return send_sound(writer, false, reason);
}

// Sound is drained first: the rest of the fifo goes as a short frame, then the encoder is flushed.
// Video is flushed next, and the trailer written last, after every packet is in.
bool finish_writer(MediaWriter& writer, std::string& reason) {
    if (writer.audio != nullptr) {
        if (!send_sound(writer, true, reason)) {
            return false;
        }
        const int result = encode(writer, writer.audio, writer.audio_stream, nullptr);
        if (result < 0) {
            return fail(reason, "cannot finish the sound", result);
        }
    }
    if (writer.video != nullptr) {
        const int result = encode(writer, writer.video, writer.video_stream, nullptr);
        if (result < 0) {
            return fail(reason, "cannot finish the picture", result);
        }
    }
    // For MP4, fast start rewrites the file at this step through the reader opened by open_reader.
    const int result = av_write_trailer(writer.format);
    return result >= 0 || fail(reason, "cannot write the end of the file", result);
}

// The one record the loader receives; it has static storage, so the returned pointer stays valid.
constexpr MediaProcedures PROCEDURES{
    .open = open_writer,
    .close = close_writer,
    .add_frame = add_frame,
    .add_sound = add_sound,
    .finish = finish_writer,
};

}  // namespace

}  // namespace zephyra

// The C linkage keeps the name unmangled, so dlsym can find it by MEDIA_MODULE_ENTRY.
extern "C" const zephyra::MediaProcedures* zephyra_media_procedures() {
    return &zephyra::PROCEDURES;
}

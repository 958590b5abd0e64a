// SPDX-License-Identifier: GPL-2.0-or-later
// The media module's own record, and what its files share. media_writer.cpp
// opens and closes a writer and runs FFmpeg's send-frame / receive-packet loop
// (its doc/examples: encode_video.c, mux.c); media_video.cpp turns the picture
// filter's coverage into the video encoder's pictures; media_audio.cpp feeds
// the tone to the sound encoder; media_file.cpp writes the container through the
// output file's descriptor and gives the file its comment. Only this folder
// includes FFmpeg's headers.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/export/media_writer.h"

namespace zephyra {

inline constexpr int MEDIA_SHADES = COVERAGE_FULL + 1;

// The file's descriptor with our own position: the muxer seeks back to fill in
// sizes, and a fast-start MP4 reads its own data again to move it.
struct FileSink {
    int fd = -1;
    std::int64_t position = 0;
    std::int64_t size = 0;
};

struct MediaWriter {
    MediaSettings settings;
    FileSink sink;
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    // Where the room for the comment lies in a file whose header comes first
    // (WebM, WAV); -1 when the comment goes in at the end (MP4) or has no room.
    std::int64_t comment_at = -1;

    AVCodecContext* video = nullptr;
    AVStream* video_stream = nullptr;
    AVFrame* picture = nullptr;
    // The latest packet of the video, written when the next one comes or, at the
    // end, lasting until the file's end: the last picture is shown exactly as
    // long as its stretch of the run.
    AVPacket* held = nullptr;
    std::int64_t last_shown = 0;            // the latest time a packet's picture is shown from
    SwsContext* shade_converter = nullptr;  // the 256 shades, RGB to YUV
    SwsContext* halver = nullptr;           // coverage to half size, for chroma
    std::optional<ShadeTable> shades_for;   // the shades the YUV tables are of
    std::array<std::uint8_t, MEDIA_SHADES> luma{};
    std::array<std::uint8_t, MEDIA_SHADES> blue{};  // Cb
    std::array<std::uint8_t, MEDIA_SHADES> red{};   // Cr
    std::vector<std::uint8_t> half;                 // coverage at half size

    AVCodecContext* audio = nullptr;
    AVStream* audio_stream = nullptr;
    AVFrame* sound = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;  // mono float samples not yet encoded
    int audio_frame_samples = 0;
    std::int64_t samples_sent = 0;
    std::vector<float> chunk;
};

// The library's words for an error code.
std::string media_error_text(int code);

// Sets `reason` to "what: the library's words" and returns false.
bool media_fail(std::string& reason, std::string_view what, int code);

// Sends a frame (null: the end) to an encoder and writes every packet it has
// ready; a negative error code when either fails.
int media_encode(MediaWriter& writer, AVCodecContext* encoder, AVStream* stream,
                 const AVFrame* frame);

// Writes the held video packet, lasting until `end_tick` (when that is later).
int media_write_held(MediaWriter& writer, std::int64_t end_tick);

// media_video.cpp: the video encoder, and a picture for it.
bool media_open_video(MediaWriter& writer, const AVCodec* codec, std::string& reason);
bool media_put_picture(MediaWriter& writer, std::span<const std::uint8_t> coverage,
                       const ShadeTable& shades, std::int64_t tick, std::string& reason);

// media_audio.cpp: the sound encoder, and the samples queued for it (at the end,
// `last`, the rest as a shorter frame).
bool media_open_audio(MediaWriter& writer, const AVCodec* codec, std::string& reason);
bool media_queue_sound(MediaWriter& writer, std::span<const float> samples, std::string& reason);
bool media_send_sound(MediaWriter& writer, bool last, std::string& reason);

// media_file.cpp: the container written through the file's descriptor; its
// header, and its comment: an MP4's metadata before the trailer is written, the
// room in a WebM's or a WAV's header after it.
bool media_open_file(MediaWriter& writer, std::FILE* file, std::string& reason);
bool media_write_comment(MediaWriter& writer, const std::string& comment, bool trailer_written,
                         std::string& reason);
void media_close_file(MediaWriter& writer);

}  // namespace zephyra

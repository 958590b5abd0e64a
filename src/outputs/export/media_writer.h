// SPDX-License-Identifier: GPL-2.0-or-later
// Video and sound files through FFmpeg's libraries: MP4 (H.264 video, AAC
// sound), WebM (VP9, Opus) and WAV (16-bit PCM). The picture arrives as the
// picture filter's coverage (picture_scale.h) with the shades of the moment, the
// sound as mono float samples. The writer is the media module (media_module.h,
// the files of media/), loaded on the first media_open. The file is written
// through the descriptor of an already open output file (output_file.h); the
// comment, which says what the file holds, is given at its end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "outputs/export/export_format.h"
#include "view/shades.h"

namespace zephyra {

enum class MediaContainer : std::uint8_t { mp4, webm, wav };

// The encoders a container gets, by FFmpeg's names, with the names people know
// them by; an empty encoder name: that container has no such stream.
struct MediaCodecs {
    std::string_view muxer;
    std::string_view video_encoder;
    std::string_view video_name;
    std::string_view audio_encoder;
    std::string_view audio_name;
    std::int64_t audio_bit_rate = 0;  // bits a second; 0 for uncompressed sound
};

// The encoders Zephyra uses for each container.
const MediaCodecs& media_codecs(MediaContainer container);

struct MediaSettings {
    MediaCodecs codecs;
    bool with_video = true;
    std::int32_t width = 0;  // even, for the 4:2:0 encoders
    std::int32_t height = 0;
    // Frame times count ticks of 1 / ticks_per_second; frames are nominally
    // ticks_per_frame apart (a frame can start at any tick).
    std::int32_t ticks_per_second = 1;
    std::int32_t ticks_per_frame = 1;
    bool with_audio = true;
    std::int32_t sample_rate_hz = 48000;
    // The video's quality, 0 (best) to 51, the same scale for both encoders
    // (video_tuning.h).
    std::int32_t quality = DEFAULT_VIDEO_QUALITY;
    // The video encoder's own options, "name=value;name=value", in place of the
    // tuned ones: the benchmarks try other settings this way. Empty: none.
    std::string video_options;
};

// The end of a file: the tick at which its last picture ends, and its comment.
struct MediaEnd {
    std::int64_t tick = 0;
    std::string comment;
};

struct MediaWriter;
struct MediaWriterDeleter {
    void operator()(MediaWriter* writer) const;
};
using MediaWriterPtr = std::unique_ptr<MediaWriter, MediaWriterDeleter>;

// Sets up the encoders and writes the file's header; null with the reason when
// an encoder is missing from the installed libraries or refuses the settings.
MediaWriterPtr media_open(std::FILE* file, const MediaSettings& settings, std::string& reason);

// The next picture, shown from `tick` on: the coverage of its width x height
// pixels, row by row, and the colour of each coverage.
bool media_add_frame(MediaWriter& writer, std::span<const std::uint8_t> coverage,
                     const ShadeTable& shades, std::int64_t tick, std::string& reason);

// The next stretch of sound: mono samples, -1 to 1, at the settings' rate.
bool media_add_sound(MediaWriter& writer, std::span<const float> samples, std::string& reason);

// Flushes the encoders, writes the trailer and the comment; false with the
// reason when anything could not be encoded or written.
bool media_finish(MediaWriter& writer, const MediaEnd& end, std::string& reason);

}  // namespace zephyra

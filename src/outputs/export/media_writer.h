// SPDX-License-Identifier: GPL-2.0-or-later
// Video and sound files through FFmpeg's libraries: MP4 (H.264 video, AAC
// sound), WebM (VP9, Opus) and WAV (16-bit PCM). The picture arrives as the
// picture filter's coverage (picture_scale.h) with the foreground's colour: every
// pixel is one of 256 shades between the background and the foreground. So the
// 256 shades are converted to YUV once for each foreground colour (by
// libswscale, BT.709), the luma of each pixel is looked up among them, and the
// chroma of each 2 x 2 block is the shade of the block's mean coverage
// (libswscale halves the coverage): the same picture as converting every pixel,
// for a third of the work. The sound arrives as mono float samples and is
// converted to the encoder's sample format by libswresample. Encoding follows FFmpeg's own examples
// (encode_video.c, mux.c): each frame is sent to its encoder and every packet the encoder has ready
// is received, its times taken from the encoder's time base to the stream's and interleaved into
// the file; at the end each encoder is flushed and the trailer written.
//
// The file is written through the descriptor of an already open output file
// (output_file.h), never reopened by name; an MP4's index is moved to the front
// at the end (fast start), so the video can play while it downloads. A WAV
// reserves room for the larger header (RF64) that a file of more than 4 GiB
// needs, and is given it at the end if it grows that large. A comment (where the
// run came from) goes into the file's metadata.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "outputs/export/export_format.h"
#include "platform/palette.h"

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
    // The video's quality, 0 (best) to 51, the same scale for both encoders.
    std::int32_t quality = DEFAULT_VIDEO_QUALITY;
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
// pixels, row by row, and the colour of the foreground.
bool media_add_frame(MediaWriter& writer, std::span<const std::uint8_t> coverage, Rgb foreground,
                     std::int64_t tick, std::string& reason);

// The next stretch of sound: mono samples, -1 to 1, at the settings' rate.
bool media_add_sound(MediaWriter& writer, std::span<const float> samples, std::string& reason);

// Flushes the encoders and writes the trailer; false with the reason when
// anything could not be encoded or written.
bool media_finish(MediaWriter& writer, std::string& reason);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What --export writes: the format follows the file name's extension (in any
// letter case), and each format has its own picture size unless --export-size
// names one. A PNG name is a pattern: with a frame number in it
// (frames/%05d.png) it is a sequence of pictures, one a pass; without one it is
// a single picture, named as the pattern reads (%% is a %).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zephyra {

enum class ExportFormat : std::uint8_t { none, gif, webp, mp4, webm, wav, png, frames };

// The format of an export file name, or none for an extension we do not write
// or a PNG name with a % that is neither %% nor one plain %d, %5d or %05d.
ExportFormat export_format_for(std::string_view path);

// The file an export writes for a name: a PNG's pattern read (%% as %), any
// other name as it is.
std::string export_file_name(std::string_view path);

// The format shows the picture (all but .wav), or is a video (.mp4, .webm).
bool export_has_picture(ExportFormat format);
bool export_is_video(ExportFormat format);

// The file name of picture `number` of a sequence: the pattern's frame number
// (%d, %5d, %05d: at least that many digits, padded with spaces or noughts)
// replaced by `number`, and %% by %.
std::string frame_file_name(std::string_view pattern, std::uint64_t number);

struct ExportSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// --export-size's range: from a thumbnail (a quarter of the picture's columns,
// each output pixel the average of four) to a frame of a few hundred megabytes.
inline constexpr ExportSize SMALLEST_EXPORT_SIZE{160, 120};
inline constexpr std::int32_t LARGEST_EXPORT_SIDE = 8192;

// Without --export-size: a GIF or a WebP stays small for sharing (each pixel a
// 1 x 2 block, smoothed to 4:3); a video and a sequence of pictures are 1280 x
// 960 (2 x 4, smoothed); a PNG is the screenshot's exact 5 x 12 blocks, 3200 x
// 2400.
ExportSize default_export_size(ExportFormat format);

// --quality: one constant-quality scale for both videos, 0 the best and
// largest, 51 the smallest (on the demo each step about 5% smaller); each
// encoder reads it less 8, as its factor or level (the lowest ones the same).
// The default gives files a person would upload (see video_tuning.cpp).
inline constexpr std::int32_t WORST_VIDEO_QUALITY = 51;
inline constexpr std::int32_t DEFAULT_VIDEO_QUALITY = 28;

// About how much memory an export of this size takes while it runs, in bytes:
// the encoder's and the export's pictures (VP9 keeps about 117 bytes a pixel).
std::uint64_t export_memory_bytes(ExportFormat format, ExportSize size);

// An export that would take more than this is refused before it starts: a WebM
// of 8192 x 8192 would take 8 GB, and most machines would swap or fail part of
// the way; every size of a GIF, an MP4 or a PNG stays below it.
inline constexpr std::uint64_t MOST_EXPORT_MEMORY_BYTES = 4'000'000'000;

}  // namespace zephyra

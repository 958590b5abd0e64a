// SPDX-License-Identifier: GPL-2.0-or-later
// What --export writes: the format follows the file name's extension (in any
// letter case), and each format has its own picture size unless --export-size
// names one.
#pragma once

#include <cstdint>
#include <string_view>

namespace zephyra {

enum class ExportFormat : std::uint8_t { none, gif, mp4, webm, wav, png };

// The format of an export file name, or none for an extension we do not write.
ExportFormat export_format_for(std::string_view path);

// The format shows the picture (all but .wav) or carries the tone (video, .wav).
bool export_has_picture(ExportFormat format);
bool export_has_sound(ExportFormat format);

struct ExportSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// --export-size's range: the smallest shows every pixel row of the picture, as
// the window's smallest does; the largest keeps a frame within a few hundred
// megabytes.
inline constexpr ExportSize SMALLEST_EXPORT_SIZE{640, 480};
inline constexpr std::int32_t LARGEST_EXPORT_SIDE = 8192;

// Without --export-size: a GIF stays small for sharing (each pixel a 1 x 2 block,
// smoothed to 4:3); a video is 1280 x 960 (2 x 4, smoothed); a PNG is the
// screenshot's exact 5 x 12 blocks, 3200 x 2400.
ExportSize default_export_size(ExportFormat format);

}  // namespace zephyra

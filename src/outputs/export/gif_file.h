// SPDX-License-Identifier: GPL-2.0-or-later
// Animated GIF files through giflib. Each frame is a picture of palette indices
// with its own palette of 2 to 256 colours; the file keeps only what changed: a
// frame is stored as the smallest rectangle holding every pixel whose colour
// differs from what the previous frames left on the canvas, drawn over it (no
// disposal). A frame that changes nothing is stored as one unchanged pixel, so
// that the file still has one frame per picture given. The first frame's palette
// becomes the file's global one; a frame with other colours carries its own.
//
// With a clear background, palette entry 0 is transparent: a pixel drawn with it
// would leave what was there, so every frame is instead the rectangle of all its
// other pixels, and is cleared away (disposal to the background) before the
// next is drawn. Frames' times follow animation_frames.h, in hundredths of a
// second; the comment (where the file came from) comes last, when it is known.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "platform/palette.h"

namespace zephyra {

struct GifWriter;
struct GifWriterDeleter {
    void operator()(GifWriter* writer) const;
};
using GifWriterPtr = std::unique_ptr<GifWriter, GifWriterDeleter>;

inline constexpr std::uint32_t MIN_GIF_DELAY_CS = 2;

struct GifSettings {
    std::int32_t width = 0;  // 1 to 65535
    std::int32_t height = 0;
    std::uint32_t plays = 0;   // how often viewers play it: 0 for ever, 1 to 65536
    bool transparent = false;  // palette entry 0 is clear
};

// Starts a GIF on an open file; null with the reason when giflib cannot start
// one.
GifWriterPtr gif_open(std::FILE* file, const GifSettings& settings, std::string& reason);

// Adds the next frame, shown for delay_cs hundredths of a second: width x height
// indices into `palette`, row by row.
bool gif_add_frame(GifWriter& writer, std::span<const std::uint8_t> pixels,
                   std::span<const Rgb> palette, std::uint32_t delay_cs, std::string& reason);

// Writes the frames still held, the last shown hold_cs longer, the comment (none
// when empty) and the end of the file; false with the reason when anything could
// not be written.
bool gif_finish(GifWriter& writer, std::uint32_t hold_cs, const std::string& comment,
                std::string& reason);

}  // namespace zephyra

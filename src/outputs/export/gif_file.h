// SPDX-License-Identifier: GPL-2.0-or-later
// Animated GIF files through giflib. Each frame is a picture of palette indices
// with its own palette of 2 to 256 colours; the file keeps only what changed: a
// frame is stored as the smallest rectangle holding every pixel whose colour
// differs from what the previous frames left on the canvas, drawn over it (no
// disposal). A frame that changes nothing is stored as one unchanged pixel, so
// that the file still has one frame per picture given. The first frame's palette
// becomes the file's global one; a frame with other colours carries its own.
//
// Browsers show a frame of less than 2/100 s for 1/10 s, and some viewers skip
// it, so a frame shorter than MIN_GIF_DELAY_CS is not stored: its time goes to
// the next frame. The last picture is always stored, for at least that long:
// when its own time is shorter, it takes the rest from the frame before it (or
// the whole of it, when that frame would become too short). The total time stays
// exact.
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
    std::uint32_t plays = 0;  // how often viewers play it: 0 for ever, 1 to 65536
    std::string comment;      // a comment extension's text; empty: none
};

// Starts a GIF on an open file; null with the reason when giflib cannot start
// one.
GifWriterPtr gif_open(std::FILE* file, const GifSettings& settings, std::string& reason);

// Adds the next frame, shown for delay_cs hundredths of a second: width x height
// indices into `palette`, row by row.
bool gif_add_frame(GifWriter& writer, std::span<const std::uint8_t> pixels,
                   std::span<const Rgb> palette, std::uint32_t delay_cs, std::string& reason);

// Writes the frames still held and the end of the file, the last frame shown
// hold_cs longer; false with the reason when anything could not be written.
bool gif_finish(GifWriter& writer, std::uint32_t hold_cs, std::string& reason);

}  // namespace zephyra

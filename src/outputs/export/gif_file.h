// SPDX-License-Identifier: GPL-2.0-or-later
// Animated GIF files through giflib. Each frame is a picture of palette indices
// with its own palette of 2 to 256 colours; the file keeps only what changed: a
// frame is stored as the smallest rectangle holding every pixel whose colour
// differs from what the previous frames left on the canvas, drawn over it (no
// disposal). A frame that changes nothing is stored as one unchanged pixel, so
// that the file still has one frame per picture given. The first frame's palette
// becomes the file's global one; a frame with other colours carries its own. The
// animation loops for ever.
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

// Starts a GIF of width x height (1 to 65535 each) on an open file; null with
// the reason when giflib cannot start one.
GifWriterPtr gif_open(std::FILE* file, std::int32_t width, std::int32_t height,
                      std::string& reason);

// Adds the next frame, shown for delay_cs hundredths of a second: width x height
// indices into `palette`, row by row.
bool gif_add_frame(GifWriter& writer, std::span<const std::uint8_t> pixels,
                   std::span<const Rgb> palette, std::uint16_t delay_cs, std::string& reason);

// Writes the end of the file; false with the reason when anything could not be
// written.
bool gif_finish(GifWriter& writer, std::string& reason);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// PNG pictures of the frame buffer, through libpng: RGB pictures, and pictures
// of palette indices (an export's coverage with its shades as the palette), each
// with text chunks that say where the picture came from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/palette.h"

namespace zephyra {

// A PNG text chunk: one of PNG's keywords ("Software", "Comment", ...) and Latin-1 text.
struct PngText {
    std::string_view key;
    std::string_view text;
};

// Writes an RGB picture of width x height as PNG to an open file.
bool write_png(std::FILE* file, int width, int height, std::span<const std::uint8_t> rgb,
               std::string& reason, std::span<const PngText> texts = {});

// Writes a picture of width x height indices into `palette` (1 to 256 colours)
// as PNG to an open file; with `opacity`, each palette entry's (0 clear, 255
// opaque).
bool write_palette_png(std::FILE* file, int width, int height,
                       std::span<const std::uint8_t> indices, std::span<const Rgb> palette,
                       std::string& reason, std::span<const PngText> texts = {},
                       std::span<const std::uint8_t> opacity = {});

}  // namespace zephyra

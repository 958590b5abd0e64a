// PNG pictures of the frame buffer, through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "shared/frame_layout.h"

namespace zephyra {

// The 640 x 200 picture that a frame buffer holds, as rows of RGB bytes, each
// pixel repeated scale_x times across and each row scale_y times down.
std::vector<std::uint8_t> picture_rgb(std::span<const std::uint8_t> frame_buffer, Rgb foreground,
                                      int scale_x = 1, int scale_y = 1);

// Writes an RGB picture of width x height as PNG to an open file.
bool write_png(std::FILE* file, int width, int height, std::span<const std::uint8_t> rgb,
               std::string& reason);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// PNG pictures of the frame buffer, through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zephyra {

// Writes an RGB picture of width x height as PNG to an open file.
bool write_png(std::FILE* file, int width, int height, std::span<const std::uint8_t> rgb,
               std::string& reason);

}  // namespace zephyra

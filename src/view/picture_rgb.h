// SPDX-License-Identifier: GPL-2.0-or-later
// The picture that the frame buffer holds, in its colours, as rows of RGB bytes:
// what the PNG outputs, screenshots and exports start from.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/palette.h"
#include "shared/frame_layout.h"

namespace zephyra {

// The 640 x 200 picture that a frame buffer holds, as rows of RGB bytes, each
// pixel repeated scale_x times across and each row scale_y times down.
std::vector<std::uint8_t> picture_rgb(std::span<const std::uint8_t> frame_buffer, Rgb foreground,
                                      int scale_x = 1, int scale_y = 1);

}  // namespace zephyra

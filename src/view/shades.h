// SPDX-License-Identifier: GPL-2.0-or-later
// The colours between the picture's background and its foreground. An enlarged
// picture's pixels are coverages (how much of the pixel the lit picture covers,
// 0 to COVERAGE_FULL); every face and every file shows a coverage as the same
// colour, blended in colour values from the background towards the foreground.
// The window, the export's pictures, GIF palettes and video frames all take
// their colours from one shade table. The picture's background is black; an
// export may be given other colours (--colours), whose table blends from its
// background to its foreground alike. An export with a clear background makes
// every shade the foreground and the coverage its opacity, which over the
// background it is shown on gives the same blend.
#pragma once

#include <array>
#include <cstdint>

#include "platform/palette.h"
#include "view/picture_scale.h"

namespace zephyra {

// The colour of each coverage level, from the background (0) to the foreground
// (COVERAGE_FULL).
using ShadeTable = std::array<Rgb, COVERAGE_FULL + 1>;

// The colour of a pixel of this coverage: the background blended towards the
// foreground, rounded to the nearest.
Rgb coverage_colour(std::uint8_t coverage, Rgb foreground, Rgb background = BACKGROUND_RGB);

ShadeTable shade_table(Rgb foreground, Rgb background = BACKGROUND_RGB);

}  // namespace zephyra

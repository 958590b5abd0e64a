// SPDX-License-Identifier: GPL-2.0-or-later
// The window's sharp filter on the processor, for the window and the exports: the 640 x 200
// picture is enlarged by whole numbers across and down with hard pixels
// (picture_fit.h), and the last, fractional step to the output size is a linear
// blend sampled at pixel centres, as graphics hardware does it. The 4:3 picture
// is centred in the output with bars of the background colour beside or above it
// when the output has another shape. The nearest filter, the window's other
// choice, takes each output pixel's source pixel whole.
//
// Since the picture has only two colours, what the filter produces is a
// coverage for every output pixel: how much of it the foreground covers, 0 (all
// background) to COVERAGE_FULL (all foreground). The colours follow from the
// coverage and the foreground colour of the moment, so one rendering serves
// every format: the GIF's palette indices, the video's palette picture, the PNG's
// colours. Blend weights are in 256ths, so a scale can only ever produce a small
// set of coverage levels (two when the enlargement is whole), which keeps the
// GIF's palette exact at the usual sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/palette.h"
#include "view/picture_fit.h"

namespace zephyra {

inline constexpr std::uint8_t COVERAGE_FULL = 255;
inline constexpr std::uint32_t BLEND_ONE = 256;  // a blend weight of 1

// One output column (or row) of the picture: the two source columns it blends
// and the weight of the second, 0 to BLEND_ONE - 1.
struct ScaleTap {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t weight = 0;
};

struct SharpScale {
    std::int32_t width = 0;  // the output, in pixels
    std::int32_t height = 0;
    Rect picture;                   // where the picture sits in the output
    std::vector<ScaleTap> columns;  // one per column of `picture`
    std::vector<ScaleTap> rows;     // one per row of `picture`
};

// The filter for an output of width x height pixels (each at least 1).
SharpScale plan_sharp_scale(std::int32_t width, std::int32_t height);

// The nearest filter for the same output: every tap takes one source pixel, the
// one under the output pixel's centre.
SharpScale plan_nearest_scale(std::int32_t width, std::int32_t height);

// The coverage of every output pixel, row by row (width x height bytes), for a
// frame buffer laid out as the adapter's memory.
void render_coverage(const SharpScale& scale, std::span<const std::uint8_t> frame_buffer,
                     std::span<std::uint8_t> coverage);

// The picture's rectangle alone (picture.w x picture.h pixels, no bars), each
// pixel the entry of `shades` for its coverage, rows `pitch` pixels apart.
using CoverageShades = std::array<std::uint32_t, COVERAGE_FULL + 1>;
void render_picture_shades(const SharpScale& scale, std::span<const std::uint8_t> frame_buffer,
                           const CoverageShades& shades, std::span<std::uint32_t> pixels,
                           std::size_t pitch);

// Every coverage level the scale can produce, in ascending order; 0 is always
// among them, and COVERAGE_FULL too.
std::vector<std::uint8_t> coverage_levels(const SharpScale& scale);

// The coverage levels that a palette of at most `most` colours (2 or more) keeps
// for this scale: every level the scale produces when they are few enough,
// otherwise `most` levels evenly spaced from 0 to COVERAGE_FULL.
std::vector<std::uint8_t> palette_levels(const SharpScale& scale, std::size_t most);

// For every coverage, the index of the nearest of `levels` (ascending).
std::array<std::uint8_t, COVERAGE_FULL + 1> nearest_level(std::span<const std::uint8_t> levels);

// The colour of a pixel of this coverage: the background blended towards the
// foreground, rounded to the nearest.
Rgb coverage_colour(std::uint8_t coverage, Rgb foreground);

}  // namespace zephyra

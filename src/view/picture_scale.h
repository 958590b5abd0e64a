// SPDX-License-Identifier: GPL-2.0-or-later
// The picture scaled on the processor, for the exports and the window: the 640 x
// 200 picture,
// 4:3 (each pixel 5:12), at any output size from 160 x 120 up, centred with bars
// of the background colour beside or above it when the output has another
// shape. Three filters, each a list of taps (source pixels and their weights)
// for every output column and every output row:
// - sharp, the window's: enlarged by whole numbers across and down with hard
//   pixels (picture_fit.h), and the last, fractional step a linear blend sampled
//   at pixel centres, as the window's graphics hardware does it;
// - nearest: every output pixel the source pixel at its centre, as the window's
//   nearest filter;
// - area, which sharp becomes below 640 columns, where there are fewer output
//   columns than picture columns: every output pixel is the share of its area
//   that lit pixels cover, taken as light (see linear_light). Sampling would
//   drop whole columns there (three of every four at 160 wide), so one-pixel
//   lines would vanish and flicker back as the picture scrolls; the average
//   keeps each of them, fainter by the share it covers. A line that covers a
//   quarter of a pixel gives it a quarter of its light, which the display shows
//   at about half its brightness; averaged as colour values it would show at a
//   quarter, dim on the black background. Taking the brightest pixel instead
//   would keep lines at full strength but merge neighbouring ones into solid
//   blocks.
//
// Since the picture has only two colours, what a filter produces is a coverage
// for every output pixel: how much of it the foreground covers, 0 (all
// background) to COVERAGE_FULL (all foreground). The colours follow from the
// coverage and the foreground colour of the moment, so one rendering serves
// every format: the GIF's palette indices, the video's palette picture, the
// PNG's colours. Blend weights are in 256ths, so a sharp or nearest scale can
// only ever produce a small set of coverage levels (two when the enlargement is
// whole), which keeps the GIF's palette exact at the usual sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/host_settings.h"
#include "platform/palette.h"
#include "view/picture_fit.h"

namespace zephyra {

inline constexpr std::uint8_t COVERAGE_FULL = 255;
inline constexpr std::uint32_t BLEND_ONE = 256;  // a blend weight of 1

// The smallest output: a quarter of the picture's columns, each output pixel the
// average of four; so no output pixel blends more than MOST_TAPS source pixels.
inline constexpr std::int32_t SMALLEST_SCALE_WIDTH = 160;
inline constexpr std::int32_t SMALLEST_SCALE_HEIGHT = 120;
inline constexpr std::size_t MOST_TAPS = 5;

// One output column (or row) of the picture: `count` source columns from
// `first` on (counted from the picture's left or top edge), each with its
// weight; the weights add up to BLEND_ONE.
struct ScaleTap {
    std::uint16_t first = 0;
    std::uint8_t count = 1;
    std::array<std::uint16_t, MOST_TAPS> weights{BLEND_ONE};
};

struct PictureScale {
    std::int32_t width = 0;  // the output, in pixels
    std::int32_t height = 0;
    Rect source = WHOLE_PICTURE;    // the part of the picture shown, in its pixels
    Rect picture;                   // where it sits in the output
    std::vector<ScaleTap> columns;  // one per column of `picture`
    std::vector<ScaleTap> rows;     // one per row of `picture`
    // The area filter averages light: its coverage is the share of the pixel's
    // light, encoded as the display's colour values are (sRGB), so that
    // coverage_colour's blend of colour values over the black background gives
    // that light.
    bool linear_light = false;
};

// The filter for an output of width x height pixels (at least the smallest
// size): `sharp` (below as many output columns as the source has, the area
// filter) or `nearest`, showing `source` (a part of the picture, in its pixels;
// by default the whole) at its shape on the screen, letter-boxed.
PictureScale plan_picture_scale(std::int32_t width, std::int32_t height,
                                ScaleFilter filter = ScaleFilter::sharp,
                                const Rect& source = WHOLE_PICTURE);

// The coverage of every output pixel, row by row (width x height bytes), for a
// frame buffer laid out as the adapter's memory.
void render_coverage(const PictureScale& scale, std::span<const std::uint8_t> frame_buffer,
                     std::span<std::uint8_t> coverage);

// The picture's rectangle alone (picture.w x picture.h pixels, no bars), each
// pixel the entry of `shades` for its coverage, rows `pitch` pixels apart: the
// window's picture, made on the processor in the colours it shows.
using CoverageShades = std::array<std::uint32_t, COVERAGE_FULL + 1>;
void render_picture_shades(const PictureScale& scale, std::span<const std::uint8_t> frame_buffer,
                           const CoverageShades& shades, std::span<std::uint32_t> pixels,
                           std::size_t pitch);

// Every coverage level the scale can produce, in ascending order; 0 is always
// among them, and COVERAGE_FULL too. (The area filter's many blends can make any
// level.)
std::vector<std::uint8_t> coverage_levels(const PictureScale& scale);

// The coverage levels that a palette of at most `most` colours (2 or more) keeps
// for this scale: every level the scale produces when they are few enough,
// otherwise `most` levels evenly spaced from 0 to COVERAGE_FULL.
std::vector<std::uint8_t> palette_levels(const PictureScale& scale, std::size_t most);

// For every coverage, the index of the nearest of `levels` (ascending).
std::array<std::uint8_t, COVERAGE_FULL + 1> nearest_level(std::span<const std::uint8_t> levels);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "shared/frame_layout.h"

namespace zephyra {

namespace {

// Falls back to the default single tap (weight BLEND_ONE) when both sides are one source pixel or
// the weight is zero. The renderer and coverage_levels then see a hard pixel instead of a
// two-pixel blend.
ScaleTap blend_of_two(std::uint16_t first, std::uint16_t second, std::uint16_t weight) {
    ScaleTap tap;
    tap.first = first;
    if (second != first && weight != 0) {
        tap.count = 2;
        tap.weights[0] = static_cast<std::uint16_t>(BLEND_ONE - weight);
        tap.weights[1] = weight;
    }
    return tap;
}

// The sharp tap of output pixel `out` of `size`, over `source` pixels enlarged
// `factor` times. The pixel's centre falls at (out + 1/2) * enlarged / size - 1/2
// in the enlarged image, between two of its pixels, each a copy of a source
// pixel; the arithmetic is whole-number, so every machine samples alike.
ScaleTap sharp_tap(std::int64_t out, std::int64_t size, std::int64_t source, std::int64_t factor) {
    // Example: 640 source columns, factor 1, size 800. For out 1 the position is 3 * 640 - 800 =
    // 1120 in units of 1/1600, so left is 0 and the weight is (1120 * 256 + 800) / 1600 = 179, a
    // centre 0.7 of the way to pixel 1.
    const std::int64_t enlarged = source * factor;
    const std::int64_t twice_size = 2 * size;
    const std::int64_t position = (2 * out + 1) * enlarged - size;  // times twice_size
    std::int64_t left = 0;
    std::int64_t weight = 0;
    // Centres left of the first pixel's centre (out 0 above gives -160) stay at pixel 0 with no
    // blend.
    if (position > 0) {
        left = position / twice_size;
        weight = ((position % twice_size) * BLEND_ONE + size) / twice_size;
        // Rounding to nearest can reach a full weight, which is the next pixel alone.
        if (weight == BLEND_ONE) {
            ++left;
            weight = 0;
        }
    }
    // Past the last enlarged pixel's centre there is nothing to blend with, so the tap holds that
    // pixel.
    if (left >= enlarged - 1) {
        left = enlarged - 1;
        weight = 0;
    }
    // Dividing enlarged indices by the factor maps them back to source pixels. Inside a block of
    // copies both sides are one pixel and the tap is hard; with factor 3, enlarged pixels 4 and 5
    // are both source pixel 1. Only across a block's edge does a blend remain.
    return blend_of_two(static_cast<std::uint16_t>(left / factor),
                        static_cast<std::uint16_t>((left + 1) / factor),
                        static_cast<std::uint16_t>(weight));
}

// The source pixel under the centre of output pixel `out`.
ScaleTap nearest_tap(std::int64_t out, std::int64_t size, std::int64_t source) {
    ScaleTap tap;
    // Floor of (out + 1/2) * source / size. Example: size 800 over 640 for out 1 gives 1920 / 1600
    // = 1.
    tap.first = static_cast<std::uint16_t>((2 * out + 1) * source / (2 * size));
    return tap;
}

// Output pixel `out` spans source pixels out * source / size to (out + 1) *
// source / size; each source pixel weighs what it covers of that span. Counted
// in 1/size of a source pixel, the span is `source` long; the weights' rounding
// goes to the largest, so they add up to exactly BLEND_ONE.
ScaleTap area_tap(std::int64_t out, std::int64_t size, std::int64_t source) {
    // Bounds are in 1/size of a source pixel. Example: 160 over 640 for out 1 gives begin 640 and
    // end 1280, so pixels 4 to 7 each cover 160 and weigh 64.
    const std::int64_t begin = out * source;
    const std::int64_t end = begin + source;
    ScaleTap tap;
    tap.first = static_cast<std::uint16_t>(begin / size);
    const std::int64_t last = (end - 1) / size;
    // The span is source / size pixels long, so it touches at most five pixels only while size is
    // at least a quarter of source; that keeps count within MOST_TAPS. When size exceeds source
    // (240 rows over 200), count is 1 or 2.
    tap.count = static_cast<std::uint8_t>(last - tap.first + 1);
    std::int64_t given = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < tap.count; ++i) {
        const std::int64_t pixel = tap.first + static_cast<std::int64_t>(i);
        const std::int64_t covered =
            std::min(end, (pixel + 1) * size) - std::max(begin, pixel * size);
        // Each weight is truncated, so together they can fall short of BLEND_ONE. With 200 over
        // 640, out 0 covers 200, 200, 200 and 40, giving weights 80, 80, 80 and 16.
        tap.weights[i] = static_cast<std::uint16_t>(covered * BLEND_ONE / source);
        given += tap.weights[i];
        largest = tap.weights[i] > tap.weights[largest] ? i : largest;
    }
    // The shortfall goes to the largest weight; the strict comparison picks the first of equal
    // weights.
    tap.weights[largest] = static_cast<std::uint16_t>(tap.weights[largest] + BLEND_ONE - given);
    return tap;
}

template <typename TapOf>
std::vector<ScaleTap> taps(std::int32_t size, TapOf tap_of) {
    // One tap per output index from 0 to size - 1.
    std::vector<ScaleTap> result(static_cast<std::size_t>(size));
    for (std::int32_t out = 0; out < size; ++out) {
        result[static_cast<std::size_t>(out)] = tap_of(out);
    }
    return result;
}

// A blend of two blends, 0 to BLEND_ONE * BLEND_ONE, as a coverage level.
constexpr std::uint8_t level_of(std::uint32_t blend) {
    // Rounds blend * 255 / 65536 to nearest: 65536 gives 255, and 32768 gives 128.
    return static_cast<std::uint8_t>((blend * COVERAGE_FULL + BLEND_ONE * BLEND_ONE / 2) /
                                     (BLEND_ONE * BLEND_ONE));
}

// A share of light as the display's colour value (the sRGB curve), both 0 to
// COVERAGE_FULL.
using LevelTable = std::array<std::uint8_t, COVERAGE_FULL + 1>;
// Tabulates the sRGB encoding of linear light for every level. Level 64 (a quarter of the light)
// encodes to about 0.538, stored as 137.
LevelTable make_light_levels() {
    LevelTable table{};
    for (std::size_t level = 0; level < table.size(); ++level) {
        const double light = static_cast<double>(level) / COVERAGE_FULL;
        const double encoded =
            light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1.0 / 2.4) - 0.055;
        table[level] = static_cast<std::uint8_t>(std::lround(encoded * COVERAGE_FULL));
    }
    return table;
}

// Built once on first use; initialising a function-local static is thread-safe in C++.
const LevelTable& light_levels() {
    static const LevelTable table = make_light_levels();
    return table;
}

// Each source row blended across to the picture's width, 0 to BLEND_ONE; rows
// without a lit pixel (most of them, in line art) are cleared and marked blank.
void blend_across(const PictureScale& scale, std::span<const std::uint8_t> frame_buffer,
                  std::vector<std::uint16_t>& across, std::array<bool, PICTURE_HEIGHT>& blank) {
    // Holds one row of output-width blends for each of the 200 source rows, so a source part's
    // taps can index any row.
    const std::size_t width = scale.columns.size();
    across.resize(width * PICTURE_HEIGHT);
    std::array<std::uint16_t, PICTURE_WIDTH> lit{};
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const std::uint8_t* line = frame_buffer.data() + row_offset(y);
        std::uint16_t* row = across.data() + static_cast<std::size_t>(y) * width;
        // A row whose bytes are all zero has nothing lit. It is zeroed here and also marked, so
        // render_rows can fill output rows that read only such rows.
        blank[static_cast<std::size_t>(y)] =
            std::all_of(line, line + BANK_ROW_BYTES, [](std::uint8_t byte) { return byte == 0; });
        if (blank[static_cast<std::size_t>(y)]) {
            std::fill_n(row, width, std::uint16_t{0});
            continue;
        }
        // Unpacks the row to 0 or 1 once, so each output column's taps can index lit by source
        // column.
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            lit[static_cast<std::size_t>(x)] = ((line[x >> 3] << (x & 7)) & 0x80) != 0 ? 1 : 0;
        }
        for (std::size_t x = 0; x < width; ++x) {
            const ScaleTap& tap = scale.columns[x];
            std::uint32_t sum = 0;
            for (std::size_t i = 0; i < tap.count; ++i) {
                // Weights add up to BLEND_ONE, so the sum is at most 256 and fits the 16-bit row.
                sum += std::uint32_t{tap.weights[i]} * lit[tap.first + i];
            }
            row[x] = static_cast<std::uint16_t>(sum);
        }
    }
}

// One output row from the rows its tap blends.
void blend_down(const ScaleTap& tap, const std::uint16_t* across, std::size_t width,
                std::uint8_t* out) {
    // One or two rows, as the sharp and nearest taps give. With one row, `lower` aliases `upper`
    // and weighs 0, so the same expression serves both cases.
    if (tap.count <= 2) {
        const std::uint16_t* upper = across + tap.first * width;
        const std::uint16_t* lower = upper + (tap.count == 2 ? width : 0);
        const std::uint32_t upper_weight = tap.weights[0];
        const std::uint32_t lower_weight = tap.count == 2 ? tap.weights[1] : 0;
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = level_of(upper_weight * upper[x] + lower_weight * lower[x]);
        }
        return;
    }
    // Area taps blend up to MOST_TAPS rows. The sum reaches at most 256 * 256, the range level_of
    // expects.
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < tap.count; ++i) {
            sum += std::uint32_t{tap.weights[i]} * across[(tap.first + i) * width + x];
        }
        out[x] = level_of(sum);
    }
}

bool all_blank(const ScaleTap& tap, const std::array<bool, PICTURE_HEIGHT>& blank) {
    for (std::size_t i = 0; i < tap.count; ++i) {
        // Any marked row that is not blank means the output row must be blended.
        if (!blank[tap.first + i]) {
            return false;
        }
    }
    return true;
}

bool same_tap(const ScaleTap& a, const ScaleTap& b) {
    // Weights are compared as whole arrays, including the entries past count. The tap builders
    // leave those entries at their defaults, so equal taps built the same way match.
    return a.first == b.first && a.count == b.count && a.weights == b.weights;
}

// Every blend a tap can make of lit (1) and dark (0) pixels, 0 to BLEND_ONE.
std::set<std::uint32_t> blends_of(const std::vector<ScaleTap>& taps) {
    std::set<std::uint32_t> blends;
    for (const ScaleTap& tap : taps) {
        // Tries all 2^count patterns of lit and dark pixels in the tap; each pattern's sum is one
        // possible blend.
        for (std::uint32_t lit = 0; lit < (1u << tap.count); ++lit) {
            std::uint32_t sum = 0;
            for (std::size_t i = 0; i < tap.count; ++i) {
                sum += ((lit >> i) & 1u) != 0 ? std::uint32_t{tap.weights[i]} : 0u;
            }
            blends.insert(sum);
        }
    }
    return blends;
}

// The picture's rows, from `out` (its top-left pixel) on, a row every `pitch`
// pixels, each coverage level given its pixel by `shade`.
template <typename Pixel, typename Shade>
void render_rows(const PictureScale& scale, std::span<const std::uint8_t> frame_buffer,
                 const Shade& shade, Pixel* out, std::size_t pitch) {
    // Kept between calls: an export and the window render every pass at one size.
    thread_local std::vector<std::uint16_t> across;
    // `levels` holds one output row of coverage before shading.
    thread_local std::vector<std::uint8_t> levels;
    // Rebuilt on every call, because blankness depends on this frame buffer.
    std::array<bool, PICTURE_HEIGHT> blank{};
    blend_across(scale, frame_buffer, across, blank);
    const auto width = static_cast<std::size_t>(scale.picture.w);
    levels.resize(width);
    // Advancing by `pitch` lets the caller's buffer have any row stride.
    for (std::size_t y = 0; y < scale.rows.size(); ++y, out += pitch) {
        const ScaleTap& tap = scale.rows[y];
        // A row whose tap is its predecessor's is a copy of it: the whole-number
        // enlargement repeats every picture row several times.
        if (y > 0 && same_tap(tap, scale.rows[y - 1])) {
            std::copy_n(out - pitch, width, out);
            continue;
        }
        if (all_blank(tap, blank)) {
            // Every row read is blank, so the output row is all coverage 0.
            std::fill_n(out, width, shade(0));
            continue;
        }
        blend_down(tap, across.data(), width, levels.data());
        std::transform(levels.begin(), levels.end(), out, shade);
    }
}

// Taps for `size` output pixels over the source's `count` pixels from `first`.
template <typename TapOf>
std::vector<ScaleTap> source_taps(std::int32_t size, std::int32_t first, TapOf tap_of) {
    // Taps are worked out in the part's own pixels and then shifted by `first`, so they index the
    // whole picture's columns and rows, as blend_across and blend_down expect.
    std::vector<ScaleTap> result = taps(size, tap_of);
    for (ScaleTap& tap : result) {
        tap.first = static_cast<std::uint16_t>(tap.first + first);
    }
    return result;
}

}  // namespace

PictureScale plan_picture_scale(std::int32_t width, std::int32_t height, ScaleFilter filter,
                                const Rect& source) {
    PictureScale scale;
    scale.width = width;
    scale.height = height;
    scale.source = source;
    // The aspect is source.w * 5 : source.h * 12. For the whole picture that is 3200 : 2400, or
    // 4:3, so an 800 x 600 output gets an 800 x 600 picture at 0, 0.
    scale.picture = fit_aspect(width, height, source.w * SHOWN_PIXEL_W, source.h * SHOWN_PIXEL_H);
    const std::int64_t columns = scale.picture.w;
    const std::int64_t rows = scale.picture.h;
    const auto across = [&](auto tap_of) {
        return source_taps(scale.picture.w, source.x,
                           [&](std::int64_t out) { return tap_of(out, columns, source.w); });
    };
    const auto down = [&](auto tap_of) {
        return source_taps(scale.picture.h, source.y,
                           [&](std::int64_t out) { return tap_of(out, rows, source.h); });
    };
    if (filter == ScaleFilter::nearest) {
        scale.columns = across(nearest_tap);
        scale.rows = down(nearest_tap);
    } else if (scale.picture.w < source.w) {
        scale.columns = across(area_tap);
        scale.rows = down(area_tap);
        scale.linear_light = true;
    } else {
        // Each axis keeps its own factor. At 800 x 600 that is 1 across and 3 down, so rows come
        // out as hard copies apart from one blend at each block's edge.
        const Prescale prescale = prescale_for(scale.picture, source);
        scale.columns = across([&](std::int64_t out, std::int64_t size, std::int64_t count) {
            return sharp_tap(out, size, count, prescale.x);
        });
        scale.rows = down([&](std::int64_t out, std::int64_t size, std::int64_t count) {
            return sharp_tap(out, size, count, prescale.y);
        });
    }
    return scale;
}

void render_coverage(const PictureScale& scale, std::span<const std::uint8_t> frame_buffer,
                     std::span<std::uint8_t> coverage) {
    const Rect& picture = scale.picture;
    // Bars exist only when the picture does not fill the output. The whole buffer is then cleared
    // to coverage 0, and the picture is written over its part.
    if (picture.w != scale.width || picture.h != scale.height) {
        std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
    }
    const auto pitch = static_cast<std::size_t>(scale.width);
    std::uint8_t* first = coverage.data() + static_cast<std::size_t>(picture.y) * pitch +
                          static_cast<std::size_t>(picture.x);
    const LevelTable& light = light_levels();
    const bool linear = scale.linear_light;
    // Area coverage is a share of light and goes through the sRGB table; the other filters' levels
    // are used as they are.
    render_rows(
        scale, frame_buffer,
        [&light, linear](std::uint8_t level) { return linear ? light[level] : level; }, first,
        pitch);
}

void render_picture_shades(const PictureScale& scale, std::span<const std::uint8_t> frame_buffer,
                           const CoverageShades& shades, std::span<std::uint32_t> pixels,
                           std::size_t pitch) {
    const LevelTable& light = light_levels();
    const bool linear = scale.linear_light;
    render_rows(
        scale, frame_buffer,
        [&shades, &light, linear](std::uint8_t level) {
            // The same light-to-sRGB step as render_coverage, followed by a lookup of the caller's
            // colour for that level.
            return shades[linear ? light[level] : level];
        },
        pixels.data(), pitch);
}

std::vector<std::uint8_t> coverage_levels(const PictureScale& scale) {
    std::array<bool, COVERAGE_FULL + 1> seen{};
    // Area taps, or rows with more than two taps, can produce any level, so all 256 are listed.
    const bool many =
        scale.linear_light || std::any_of(scale.rows.begin(), scale.rows.end(),
                                          [](const ScaleTap& tap) { return tap.count > 2; });
    if (many) {
        seen.fill(true);
    } else {
        // Otherwise each output is level_of(upper_weight * upper + lower_weight * lower), as
        // blend_down computes it, with upper and lower taken from the column blends. Every
        // distinct row weight pair is tried with every pair of those blends. A whole enlargement
        // gives blends {0, 256} and row weights (256, 0), so only levels 0 and 255 appear.
        const std::set<std::uint32_t> across = blends_of(scale.columns);
        std::set<std::pair<std::uint32_t, std::uint32_t>> downs;
        for (const ScaleTap& tap : scale.rows) {
            downs.insert({tap.weights[0], tap.count == 2 ? tap.weights[1] : 0});
        }
        for (const auto& [upper_weight, lower_weight] : downs) {
            for (const std::uint32_t upper : across) {
                for (const std::uint32_t lower : across) {
                    seen[level_of(upper_weight * upper + lower_weight * lower)] = true;
                }
            }
        }
        // Both ends are listed even when no tap can produce them.
        seen[0] = true;
        seen[COVERAGE_FULL] = true;
    }
    std::vector<std::uint8_t> levels;
    for (std::size_t level = 0; level < seen.size(); ++level) {
        if (seen[level]) {
            levels.push_back(static_cast<std::uint8_t>(level));
        }
    }
    return levels;
}

std::vector<std::uint8_t> palette_levels(const PictureScale& scale, std::size_t most) {
    std::vector<std::uint8_t> levels = coverage_levels(scale);
    if (levels.size() <= most) {
        return levels;
    }
    // Needs `most` of at least 2, since the divisor is most - 1. The levels are rounded evenly;
    // `most` of 4 gives 0, 85, 170 and 255.
    levels.resize(most);
    for (std::size_t i = 0; i < most; ++i) {
        levels[i] = static_cast<std::uint8_t>((i * COVERAGE_FULL + (most - 1) / 2) / (most - 1));
    }
    return levels;
}

std::array<std::uint8_t, COVERAGE_FULL + 1> nearest_level(std::span<const std::uint8_t> levels) {
    std::array<std::uint8_t, COVERAGE_FULL + 1> nearest{};
    std::size_t index = 0;
    for (int coverage = 0; coverage <= COVERAGE_FULL; ++coverage) {
        // Levels are ascending, so the index only moves forward as coverage rises. The strict
        // comparison keeps ties on the lower level: with 0, 85, 170, 255, coverage 42 maps to
        // index 0 and 43 to index 1. Empty levels map everything to 0.
        while (index + 1 < levels.size() &&
               std::abs(levels[index + 1] - coverage) < std::abs(coverage - levels[index])) {
            ++index;
        }
        nearest[static_cast<std::size_t>(coverage)] = static_cast<std::uint8_t>(index);
    }
    return nearest;
}

}  // namespace zephyra

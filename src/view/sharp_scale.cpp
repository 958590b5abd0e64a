// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/sharp_scale.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "shared/frame_layout.h"

namespace zephyra {

namespace {

// The tap of output pixel `out` of `size`, over `source` pixels enlarged
// `factor` times. The pixel's centre falls at (out + 1/2) * enlarged / size - 1/2
// in the enlarged image, between two of its pixels, each a copy of a source
// pixel; the arithmetic is whole-number, so every machine samples alike.
ScaleTap tap_for(std::int64_t out, std::int64_t size, std::int64_t source, std::int64_t factor) {
    const std::int64_t enlarged = source * factor;
    const std::int64_t twice_size = 2 * size;
    const std::int64_t position = (2 * out + 1) * enlarged - size;  // times twice_size
    std::int64_t left = 0;
    std::int64_t weight = 0;
    if (position > 0) {
        left = position / twice_size;
        weight = ((position % twice_size) * BLEND_ONE + size) / twice_size;
        if (weight == BLEND_ONE) {
            ++left;
            weight = 0;
        }
    }
    if (left >= enlarged - 1) {
        left = enlarged - 1;
        weight = 0;
    }
    ScaleTap tap;
    tap.first = static_cast<std::uint16_t>(left / factor);
    tap.second = static_cast<std::uint16_t>(weight == 0 ? tap.first : (left + 1) / factor);
    tap.weight = static_cast<std::uint16_t>(tap.second == tap.first ? 0 : weight);
    return tap;
}

// The nearest tap of output pixel `out` of `size` over `source` pixels: the one
// its centre, (out + 1/2) * source / size, falls in.
std::vector<ScaleTap> nearest_taps(std::int32_t size, std::int32_t source) {
    std::vector<ScaleTap> result(static_cast<std::size_t>(size));
    for (std::int32_t out = 0; out < size; ++out) {
        const auto pixel = static_cast<std::uint16_t>(std::min<std::int64_t>(
            source - 1, ((2 * std::int64_t{out} + 1) * source) / (2 * size)));
        result[static_cast<std::size_t>(out)] = ScaleTap{pixel, pixel, 0};
    }
    return result;
}

std::vector<ScaleTap> taps(std::int32_t size, std::int32_t source, std::int32_t factor) {
    std::vector<ScaleTap> result(static_cast<std::size_t>(size));
    for (std::int32_t out = 0; out < size; ++out) {
        result[static_cast<std::size_t>(out)] = tap_for(out, size, source, factor);
    }
    return result;
}

// A blend of two blends, 0 to BLEND_ONE * BLEND_ONE, as a coverage level.
constexpr std::uint8_t level_of(std::uint32_t blend) {
    return static_cast<std::uint8_t>((blend * COVERAGE_FULL + BLEND_ONE * BLEND_ONE / 2) /
                                     (BLEND_ONE * BLEND_ONE));
}

// Each source row blended across to the picture's width, 0 to BLEND_ONE; rows
// without a lit pixel (most of them, in line art) are cleared and marked blank.
void blend_across(const SharpScale& scale, std::span<const std::uint8_t> frame_buffer,
                  std::vector<std::uint16_t>& across, std::array<bool, PICTURE_HEIGHT>& blank) {
    const std::size_t width = scale.columns.size();
    across.resize(width * PICTURE_HEIGHT);
    std::array<std::uint16_t, PICTURE_WIDTH> lit{};
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const std::uint8_t* line = frame_buffer.data() + row_offset(y);
        std::uint16_t* row = across.data() + static_cast<std::size_t>(y) * width;
        blank[static_cast<std::size_t>(y)] =
            std::all_of(line, line + BANK_ROW_BYTES, [](std::uint8_t byte) { return byte == 0; });
        if (blank[static_cast<std::size_t>(y)]) {
            std::fill_n(row, width, std::uint16_t{0});
            continue;
        }
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            lit[static_cast<std::size_t>(x)] = ((line[x >> 3] << (x & 7)) & 0x80) != 0 ? 1 : 0;
        }
        for (std::size_t x = 0; x < width; ++x) {
            const ScaleTap& tap = scale.columns[x];
            row[x] = static_cast<std::uint16_t>((BLEND_ONE - tap.weight) * lit[tap.first] +
                                                tap.weight * lit[tap.second]);
        }
    }
}

bool same_tap(const ScaleTap& a, const ScaleTap& b) {
    return a.first == b.first && a.second == b.second && a.weight == b.weight;
}

// The picture's rows, each pixel's coverage through `shade`, into rows `pitch`
// elements apart. An output row whose tap is its predecessor's is a copy of it:
// the whole-number enlargement repeats every row several times.
template <typename Pixel, typename Shade>
void render_rows(const SharpScale& scale, std::span<const std::uint8_t> frame_buffer,
                 const Shade& shade, Pixel* out, std::size_t pitch) {
    // Kept between calls: an export and the window render every pass at one size.
    thread_local std::vector<std::uint16_t> across;
    std::array<bool, PICTURE_HEIGHT> blank{};
    blend_across(scale, frame_buffer, across, blank);
    const std::size_t width = scale.columns.size();
    for (std::size_t y = 0; y < scale.rows.size(); ++y, out += pitch) {
        const ScaleTap& tap = scale.rows[y];
        if (y > 0 && same_tap(tap, scale.rows[y - 1])) {
            std::copy_n(out - pitch, width, out);
            continue;
        }
        if (blank[tap.first] && blank[tap.second]) {
            std::fill_n(out, width, shade(0));
            continue;
        }
        const std::uint16_t* upper = across.data() + tap.first * width;
        const std::uint16_t* lower = across.data() + tap.second * width;
        const std::uint32_t upper_weight = BLEND_ONE - tap.weight;
        const std::uint32_t lower_weight = tap.weight;
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = shade(level_of(upper_weight * upper[x] + lower_weight * lower[x]));
        }
    }
}

}  // namespace

SharpScale plan_sharp_scale(std::int32_t width, std::int32_t height) {
    SharpScale scale;
    scale.width = width;
    scale.height = height;
    scale.picture = letterbox(width, height);
    const Prescale prescale = prescale_for(scale.picture);
    scale.columns = taps(scale.picture.w, PICTURE_WIDTH, prescale.x);
    scale.rows = taps(scale.picture.h, PICTURE_HEIGHT, prescale.y);
    return scale;
}

SharpScale plan_nearest_scale(std::int32_t width, std::int32_t height) {
    SharpScale scale;
    scale.width = width;
    scale.height = height;
    scale.picture = letterbox(width, height);
    scale.columns = nearest_taps(scale.picture.w, PICTURE_WIDTH);
    scale.rows = nearest_taps(scale.picture.h, PICTURE_HEIGHT);
    return scale;
}

void render_coverage(const SharpScale& scale, std::span<const std::uint8_t> frame_buffer,
                     std::span<std::uint8_t> coverage) {
    const Rect& picture = scale.picture;
    if (picture.w != scale.width || picture.h != scale.height) {
        std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
    }
    const auto width = static_cast<std::size_t>(scale.width);
    std::uint8_t* first = coverage.data() + static_cast<std::size_t>(picture.y) * width +
                          static_cast<std::size_t>(picture.x);
    render_rows(
        scale, frame_buffer, [](std::uint8_t level) { return level; }, first, width);
}

void render_picture_shades(const SharpScale& scale, std::span<const std::uint8_t> frame_buffer,
                           const CoverageShades& shades, std::span<std::uint32_t> pixels,
                           std::size_t pitch) {
    render_rows(
        scale, frame_buffer, [&shades](std::uint8_t level) { return shades[level]; }, pixels.data(),
        pitch);
}

std::vector<std::uint8_t> coverage_levels(const SharpScale& scale) {
    const auto weights = [](const std::vector<ScaleTap>& taps) {
        std::set<std::uint32_t> found;
        for (const ScaleTap& tap : taps) {
            found.insert(tap.weight);
        }
        return found;
    };
    std::array<bool, COVERAGE_FULL + 1> seen{};
    seen[0] = true;
    seen[COVERAGE_FULL] = true;
    for (const std::uint32_t across : weights(scale.columns)) {
        const std::array<std::uint32_t, 4> blends = {0, BLEND_ONE - across, across, BLEND_ONE};
        for (const std::uint32_t down : weights(scale.rows)) {
            for (const std::uint32_t upper : blends) {
                for (const std::uint32_t lower : blends) {
                    seen[level_of((BLEND_ONE - down) * upper + down * lower)] = true;
                }
            }
        }
    }
    std::vector<std::uint8_t> levels;
    for (std::size_t level = 0; level < seen.size(); ++level) {
        if (seen[level]) {
            levels.push_back(static_cast<std::uint8_t>(level));
        }
    }
    return levels;
}

std::vector<std::uint8_t> palette_levels(const SharpScale& scale, std::size_t most) {
    std::vector<std::uint8_t> levels = coverage_levels(scale);
    if (levels.size() <= most) {
        return levels;
    }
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
        while (index + 1 < levels.size() &&
               std::abs(levels[index + 1] - coverage) < std::abs(coverage - levels[index])) {
            ++index;
        }
        nearest[static_cast<std::size_t>(coverage)] = static_cast<std::uint8_t>(index);
    }
    return nearest;
}

Rgb coverage_colour(std::uint8_t coverage, Rgb foreground) {
    const auto blend = [coverage](std::uint8_t background, std::uint8_t lit) {
        return static_cast<std::uint8_t>(
            (background * (COVERAGE_FULL - coverage) + lit * coverage + COVERAGE_FULL / 2) /
            COVERAGE_FULL);
    };
    return Rgb{blend(BACKGROUND_RGB.r, foreground.r), blend(BACKGROUND_RGB.g, foreground.g),
               blend(BACKGROUND_RGB.b, foreground.b)};
}

}  // namespace zephyra

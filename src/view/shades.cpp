// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/shades.h"

namespace zephyra {

Rgb coverage_colour(std::uint8_t coverage, Rgb foreground) {
    const auto blend = [coverage](std::uint8_t background, std::uint8_t lit) {
        return static_cast<std::uint8_t>(
            (background * (COVERAGE_FULL - coverage) + lit * coverage + COVERAGE_FULL / 2) /
            COVERAGE_FULL);
    };
    return Rgb{blend(BACKGROUND_RGB.r, foreground.r), blend(BACKGROUND_RGB.g, foreground.g),
               blend(BACKGROUND_RGB.b, foreground.b)};
}

ShadeTable shade_table(Rgb foreground) {
    ShadeTable shades{};
    for (std::size_t level = 0; level < shades.size(); ++level) {
        shades[level] = coverage_colour(static_cast<std::uint8_t>(level), foreground);
    }
    return shades;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/shades.h"

namespace zephyra {

Rgb coverage_colour(std::uint8_t coverage, Rgb foreground, Rgb background) {
    // Rounds to nearest, so coverage 0 gives the background and 255 the foreground exactly.
    // Example: coverage 128 from 0 to 255 gives (32640 + 127) / 255 = 128.
    const auto blend = [coverage](std::uint8_t dark, std::uint8_t lit) {
        return static_cast<std::uint8_t>(
            (dark * (COVERAGE_FULL - coverage) + lit * coverage + COVERAGE_FULL / 2) /
            COVERAGE_FULL);
    };
    return Rgb{blend(background.r, foreground.r), blend(background.g, foreground.g),
               blend(background.b, foreground.b)};
}

ShadeTable shade_table(Rgb foreground, Rgb background) {
    ShadeTable shades{};
    // One colour for each coverage level from 0 to COVERAGE_FULL, indexed by that level.
    for (std::size_t level = 0; level < shades.size(); ++level) {
        shades[level] = coverage_colour(static_cast<std::uint8_t>(level), foreground, background);
    }
    return shades;
}

}  // namespace zephyra

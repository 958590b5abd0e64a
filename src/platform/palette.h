// SPDX-License-Identifier: GPL-2.0-or-later
// The sixteen colours of the adapter's RGBI palette. Each of red, green and blue
// is 0xAA when its bit is set, plus 0x55 when the intensity bit is set; colour 6
// is the exception the adapter's monitors made: brown, #AA5500, not dark yellow.
#pragma once

#include <array>
#include <cstdint>

namespace zephyra {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// clang-format off
inline constexpr std::array<Rgb, 16> RGBI_PALETTE = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

inline constexpr Rgb BACKGROUND_RGB = RGBI_PALETTE[0];
inline constexpr Rgb DEFAULT_FOREGROUND_RGB = RGBI_PALETTE[15];

// Colour of foreground pixels: white until a colour is selected.
constexpr Rgb foreground_rgb(int selected_colour) {
    return selected_colour < 0 ? DEFAULT_FOREGROUND_RGB
                               : RGBI_PALETTE[static_cast<std::size_t>(selected_colour & 0x0F)];
}

}  // namespace zephyra

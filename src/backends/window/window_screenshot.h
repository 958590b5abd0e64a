// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl+F5: the picture as a PNG in the current directory. Each screen pixel
// becomes a block 5 wide and 12 tall, exactly the 5:12 shape of the modelled
// screen's pixels, so the 3200 x 2400 result has the screen's 4:3 shape with no
// smoothing and no row taller than another; any smaller whole-number enlargement
// (2 x 5 gives 1280 x 1000) would be 4 % too flat. Two-colour runs compress well,
// so the files stay small.
#pragma once

#include <cstdint>
#include <string>

namespace zephyra {

inline constexpr int SCREENSHOT_SCALE_X = 5;
inline constexpr int SCREENSHOT_SCALE_Y = 12;

// The file name of screenshot number n: zephyra-0001.png, ...
std::string screenshot_name(std::uint32_t number);

// Saves the frame buffer's picture under the first free name, never replacing a
// file; returns the name, or false with a reason.
bool save_screenshot(std::string& name, std::string& reason);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl+F5: the picture as a PNG in the desktop's pictures folder (the current
// folder where there is none), named after the replay and the pass. Each screen pixel
// becomes a block 5 wide and 12 tall, exactly the 5:12 shape of the modelled
// screen's pixels, so the 3200 x 2400 result has the screen's 4:3 shape with no
// smoothing and no row taller than another; any smaller whole-number enlargement
// (2 x 5 gives 1280 x 1000) would be 4 % too flat. Two-colour runs compress well,
// so the files stay small.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zephyra {

inline constexpr int SCREENSHOT_SCALE_X = 5;
inline constexpr int SCREENSHOT_SCALE_Y = 12;

// The file name of a screenshot of the replay `replay_name` ("demo.rep") at
// `pass`, the `attempt`th tried: demo-pass-1234.png, then demo-pass-1234-2.png,
// ...; "zephyra" stands for a replay without a name.
std::string screenshot_name(std::string_view replay_name, std::uint64_t pass,
                            std::uint32_t attempt);

// Saves the frame buffer's picture under the first free name in the pictures
// folder, never replacing a file; returns its path, or false with a reason.
bool save_screenshot(std::string_view replay_name, std::uint64_t pass, std::string& path,
                     std::string& reason);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Video services of the PC BIOS, stood in for over the adapter memory and the
// back end's display.
#pragma once

#include <cstdint>

namespace zephyra {

inline constexpr int VIDEO_MODE_TEXT = 3;      // 80 x 25 colour text
inline constexpr int VIDEO_MODE_GRAPHICS = 6;  // 640 x 200 two colours
// Equipment word bits 4 and 5 both set: the initial video mode is monochrome.
inline constexpr std::uint16_t EQUIPMENT_MONOCHROME = 0x0030;

// Sets a video mode and clears the screen; the graphics mode also resets the
// foreground colour to white and puts the text cursor home.
void set_video_mode(int mode);

// In the graphics mode, foreground pixels show in this colour (its low four bits).
void set_background(std::int16_t colour);

// The BIOS equipment word; bits 4 and 5 give the initial video mode.
std::uint16_t read_equipment_word();

// Index 0-15 of the colour selected for foreground pixels, or -1 for the mode's
// default white.
int selected_foreground_colour();

}  // namespace zephyra

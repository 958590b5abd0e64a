// SPDX-License-Identifier: GPL-2.0-or-later
// What the window shows, computed without the host: the 640 x 200 picture in its
// colours with the driver's cursor over it, where the 4:3 picture sits in the
// window and the whole-number enlargement of the sharp filter (picture_fit.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/palette.h"
#include "view/picture_fit.h"

namespace zephyra {

// Our own arrow for the driver's default cursor shape (screen mask, then cursor
// mask, as the driver takes them), drawn for the screen's tall pixels: the tip is
// its hot spot.
extern const std::array<std::uint16_t, 32> DEFAULT_ARROW_MASKS;
inline constexpr std::int16_t DEFAULT_ARROW_HOT_X = 0;
inline constexpr std::int16_t DEFAULT_ARROW_HOT_Y = 0;

inline constexpr std::uint32_t argb(Rgb colour) {
    return 0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) |
           colour.b;
}

// Where the driver's cursor is drawn and in what shape; shown = false draws none.
struct CursorView {
    bool shown = false;
    const DriverCursor* cursor = nullptr;
    std::int32_t pointer_x = 0;
    std::int32_t pointer_y = 0;
};

// Draws the cursor into a frame buffer (a copy of the adapter's memory, in its
// layout) the way the driver draws it: the screen mask ANDed into the picture's
// bits, then the cursor mask exclusive-ored; nothing when it is not shown.
void overlay_cursor(std::span<std::uint8_t> frame_buffer, const CursorView& cursor);

// The frame buffer as 640 x 200 ARGB pixels, foreground pixels in `foreground`,
// with the cursor over it (overlay_cursor).
void compose_picture(std::span<const std::uint8_t> frame_buffer, Rgb foreground,
                     const CursorView& cursor, std::span<std::uint32_t> argb_pixels);

// The frame buffer as 640 x 200 pixels as it stands (its cursor drawn in
// already, if any): `lit` for foreground pixels, `unlit` for the others, in
// whatever packing the caller's pixels take.
void expand_picture(std::span<const std::uint8_t> frame_buffer, std::uint32_t lit,
                    std::uint32_t unlit, std::span<std::uint32_t> pixels);

// The window's icon, WINDOW_ICON_SIZE pixels square in ARGB: a small screen with
// a stroke, a box and a circle in the adapter's colours, as Zephyra draws them.
inline constexpr int WINDOW_ICON_SIZE = 64;
std::vector<std::uint32_t> window_icon_pixels();

}  // namespace zephyra

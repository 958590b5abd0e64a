// SPDX-License-Identifier: GPL-2.0-or-later
// The program's operations on the mouse driver. All but mouse_reset and
// mouse_toggle_visible do nothing while no driver answered at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "platform/mouse_driver.h"

namespace zephyra {

// Driver reset: returns 1 if a driver answered (it leaves its default cursor
// shape, hidden), else 0.
std::uint8_t mouse_reset();

// Shows the driver's cursor if mouse_shown is clear, else hides it; toggles mouse_shown.
void mouse_toggle_visible();

// Pointer position and button mask (1 left, 2 right, 4 middle).
MouseStatus mouse_poll();

// Puts the pointer at (x, y) and records it in mouse_x, mouse_y.
void mouse_set_position(std::int16_t x, std::int16_t y);

// Installs a cursor shape with its hot spot, then puts the pointer on the cursor.
void mouse_set_cursor_shape(const std::array<std::uint16_t, 32>& masks, std::int16_t hot_x,
                            std::int16_t hot_y);

// Waits until no button is held down (a person's presses are not held: they
// answer one query each, mouse_driver.h).
void mouse_wait_release();

// F4: installs our own cursor shape, or restores the driver's default by a reset.
void toggle_mouse_cursor();

}  // namespace zephyra

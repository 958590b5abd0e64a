// SPDX-License-Identifier: GPL-2.0-or-later
// Our stand-in for the mouse driver: a pointer position in screen pixels of the
// graphics mode (0-639 x 0-199, where a real driver keeps it), the buttons (1 left,
// 2 right, 4 middle), a show/hide counter and a cursor shape. Back ends and
// scripted input move the pointer and press the buttons; the program reaches the
// driver through the operations of mouse.h.
//
// The program asks for the buttons at every event it takes, and a button held
// down is an event each time it asks. On the PC it asked about once a pass, 83 ms
// apart; here looks for input are not spread evenly (after a wait for input the
// pass that takes it and the next one run back to back), so a press held for as
// long as a click lasts came out as several events, and a press and release that
// arrived together between two looks as none. A person's press is therefore
// counted rather than held: it answers exactly one query, however long the
// button stays down, and answers it even when let go before. Scripted input sets
// the buttons as a mask that holds until the script changes it.
#pragma once

#include <array>
#include <cstdint>

namespace zephyra {

inline constexpr std::int16_t POINTER_MAX_X = 639;
inline constexpr std::int16_t POINTER_MAX_Y = 199;

struct MouseStatus {
    std::uint16_t buttons = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// Whether a driver answers at all (the --no-mouse option takes it away).
void install_mouse_driver(bool installed);
bool mouse_driver_installed();

// Driver reset: pointer to the centre (320, 100), cursor hidden, default shape.
// The buttons stay as they are.
void driver_reset();
void driver_show_cursor();
void driver_hide_cursor();
// Looks for input, then gives the pointer and the buttons: the scripted mask,
// and each button with a person's press that no query has answered yet (a
// press answers one query).
MouseStatus driver_status();
// Looks for input, then gives the scripted buttons alone: a person's presses
// stay for the next driver_status.
std::uint16_t driver_buttons_held();
// The pointer and the buttons as they stand, without a look for input: for
// showing the cursor.
MouseStatus pointer_as_it_stands();
void driver_set_position(std::int16_t x, std::int16_t y);
void driver_set_cursor_shape(const std::array<std::uint16_t, 32>& masks, std::int16_t hot_x,
                             std::int16_t hot_y);

// Host side: where the pointer is; the scripted buttons' mask; a person's press
// of `button` (one of 1, 2, 4), given to the next query.
void move_pointer_to(std::int32_t x, std::int32_t y);
void set_mouse_buttons(std::uint16_t buttons);
void press_mouse_button(std::uint16_t button);

// The shape the display draws over the picture for the driver's cursor.
struct DriverCursor {
    bool custom_shape = false;  // false: the driver's default arrow
    std::array<std::uint16_t, 32> masks{};
    std::int16_t hot_x = 0;
    std::int16_t hot_y = 0;
};
const DriverCursor& driver_cursor();

// The driver shows its cursor (its show counter stands at 0).
bool driver_cursor_visible();

}  // namespace zephyra

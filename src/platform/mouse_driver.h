// Our stand-in for the mouse driver: a pointer position in screen pixels of the
// graphics mode (0-639 x 0-199, where a real driver keeps it), a button mask
// (1 left, 2 right, 4 middle), a show/hide counter and a cursor shape. Back ends
// and scripted input move the pointer and press the buttons; the program reaches
// the driver through the operations of mouse.h.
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
// Looks for input, then gives the pointer and the buttons.
MouseStatus driver_status();
// The pointer and the buttons as they stand, without a look for input: for
// showing the cursor.
MouseStatus pointer_as_it_stands();
void driver_set_position(std::int16_t x, std::int16_t y);
void driver_set_cursor_shape(const std::array<std::uint16_t, 32>& masks, std::int16_t hot_x,
                             std::int16_t hot_y);

// Host side: where the pointer is and which buttons are down.
void move_pointer_to(std::int32_t x, std::int32_t y);
void set_mouse_buttons(std::uint16_t buttons);
// The buttons down, as the host last set them (no look at the host's input).
std::uint16_t mouse_buttons();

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

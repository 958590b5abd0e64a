#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/host.h"

namespace zephyra {

namespace {

bool installed = true;
MouseStatus pointer{0, 320, 100};
// The driver shows its cursor while this is 0; reset sets -1 (hidden), each show
// adds one and each hide takes one away.
int show_count = -1;
DriverCursor cursor;

}  // namespace

void install_mouse_driver(bool present) { installed = present; }
bool mouse_driver_installed() { return installed; }

void driver_reset() {
    pointer.x = 320;
    pointer.y = 100;
    show_count = -1;
    cursor = DriverCursor{};
}

void driver_show_cursor() {
    if (show_count < 0) {
        ++show_count;
    }
    cursor.visible = show_count == 0;
}

void driver_hide_cursor() {
    --show_count;
    cursor.visible = show_count == 0;
}

MouseStatus driver_status() {
    host_poll_input();
    return pointer;
}

void driver_set_position(std::int16_t x, std::int16_t y) { move_pointer_to(x, y); }

void driver_set_cursor_shape(const std::array<std::uint16_t, 32>& masks, std::int16_t hot_x,
                             std::int16_t hot_y) {
    cursor.custom_shape = true;
    cursor.masks = masks;
    cursor.hot_x = hot_x;
    cursor.hot_y = hot_y;
}

void move_pointer_to(std::int32_t x, std::int32_t y) {
    pointer.x = static_cast<std::int16_t>(std::clamp<std::int32_t>(x, 0, POINTER_MAX_X));
    pointer.y = static_cast<std::int16_t>(std::clamp<std::int32_t>(y, 0, POINTER_MAX_Y));
}

void set_mouse_buttons(std::uint16_t buttons) { pointer.buttons = buttons; }

const DriverCursor& driver_cursor() { return cursor; }

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/mouse_driver.h"

#include <algorithm>
#include <cstdint>

#include "platform/live_input.h"
#include "platform/platform_state.h"

namespace zephyra {

void install_mouse_driver(bool present) { platform.mouse_installed = present; }
bool mouse_driver_installed() { return platform.mouse_installed; }

// The scripted mask and the uncounted presses survive a reset.
void driver_reset() {
    platform.mouse_pointer.x = 320;
    platform.mouse_pointer.y = 100;
    platform.mouse_show_count = -1;
    platform.mouse_cursor = DriverCursor{};
}

// The counter never goes above 0, so extra shows need no matching hides. Hides have no floor: from
// -1, two hides give -3, and two shows then give only -1, still hidden.
void driver_show_cursor() {
    if (platform.mouse_show_count < 0) {
        ++platform.mouse_show_count;
    }
}

void driver_hide_cursor() { --platform.mouse_show_count; }

// The look comes first, so input due now reaches the devices before the answer. With presses
// {2,0,1} and mask 0 the answer has buttons 5, and the presses become {1,0,0}.
MouseStatus driver_status() {
    look_for_input();
    MouseStatus status = platform.mouse_pointer;
    for (std::size_t i = 0; i < platform.mouse_presses.size(); ++i) {
        if (platform.mouse_presses[i] > 0) {
            --platform.mouse_presses[i];
            status.buttons = static_cast<std::uint16_t>(status.buttons | (1u << i));
        }
    }
    return status;
}

// Takes no counted press, so each one is left for driver_status.
std::uint16_t driver_buttons_held() {
    look_for_input();
    return platform.mouse_pointer.buttons;
}

// Makes no look, so drawing the cursor leaves the look count, by which taped input is placed,
// unchanged.
MouseStatus pointer_as_it_stands() { return platform.mouse_pointer; }

void driver_set_position(std::int16_t x, std::int16_t y) { move_pointer_to(x, y); }

void driver_set_cursor_shape(const std::array<std::uint16_t, 32>& masks, std::int16_t hot_x,
                             std::int16_t hot_y) {
    platform.mouse_cursor = DriverCursor{true, masks, hot_x, hot_y};
}

// Clamping happens in 32 bits before the narrowing, so relative motion from 630 by +20 stops at
// 639 instead of wrapping.
void move_pointer_to(std::int32_t x, std::int32_t y) {
    platform.mouse_pointer.x =
        static_cast<std::int16_t>(std::clamp<std::int32_t>(x, 0, POINTER_MAX_X));
    platform.mouse_pointer.y =
        static_cast<std::int16_t>(std::clamp<std::int32_t>(y, 0, POINTER_MAX_Y));
}

void set_mouse_buttons(std::uint16_t buttons) { platform.mouse_pointer.buttons = buttons; }

// button is a mask: each set bit i of the low three adds a press to counter i, e.g. 4 gives the
// middle one. A counter stops at UINT16_MAX.
void press_mouse_button(std::uint16_t button) {
    for (std::size_t i = 0; i < platform.mouse_presses.size(); ++i) {
        std::uint16_t& presses = platform.mouse_presses[i];
        if ((button & (1u << i)) != 0 && presses < UINT16_MAX) {
            ++presses;
        }
    }
}

const DriverCursor& driver_cursor() { return platform.mouse_cursor; }

// Only exactly 0 shows the cursor.
bool driver_cursor_visible() { return platform.mouse_show_count == 0; }

}  // namespace zephyra

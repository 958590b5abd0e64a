// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/mouse.h"

#include "platform/live_input.h"
#include "shared/program_state.h"

namespace zephyra {

// Without a driver nothing changes and 0 comes back. With one, the reset recentres the pointer,
// hides the cursor and restores the default shape, leaving the buttons alone.
std::uint8_t mouse_reset() {
    if (!mouse_driver_installed()) {
        return 0;
    }
    driver_reset();
    return 1;
}

void mouse_toggle_visible() {
    // mouse_shown only chooses the direction: 0 means the next toggle shows.
    if (state.mouse_shown == 0) {
        driver_show_cursor();
    } else {
        driver_hide_cursor();
    }
    toggle_flag(state.mouse_shown);
}

MouseStatus mouse_poll() {
    if (state.mouse_present == 0) {
        return MouseStatus{};
    }
    return driver_status();
}

// The state keeps the coordinates as asked, while the driver clamps them: x 700 leaves the pointer
// at 639 but mouse_x at 700.
void mouse_set_position(std::int16_t x, std::int16_t y) {
    if (state.mouse_present == 0) {
        return;
    }
    driver_set_position(x, y);
    state.mouse_x = x;
    state.mouse_y = y;
}

void mouse_set_cursor_shape(const std::array<std::uint16_t, 32>& masks, std::int16_t hot_x,
                            std::int16_t hot_y) {
    if (state.mouse_present == 0) {
        return;
    }
    driver_set_cursor_shape(masks, hot_x, hot_y);
    mouse_set_position(state.cursor_x, state.cursor_y);
}

void mouse_wait_release() {
    if (state.mouse_present == 0) {
        return;
    }
    // Only the scripted mask keeps this loop going, since a person's presses are counted, not
    // held. Each wait counts as a look and may apply a script group that clears the mask.
    while (driver_buttons_held() != 0) {
        wait_for_input();
    }
}

void toggle_mouse_cursor() {
    if (state.mouse_present == 0) {
        return;
    }
    // The reset path also recentres the pointer and hides the cursor.
    if (state.mouse_shape_pending != 0) {
        mouse_set_cursor_shape(mouse_cursor_masks, MOUSE_CURSOR_HOT_X, MOUSE_CURSOR_HOT_Y);
    } else {
        mouse_reset();
    }
    toggle_flag(state.mouse_shape_pending);
}

}  // namespace zephyra

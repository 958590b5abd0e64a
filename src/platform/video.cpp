// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/video.h"

#include "host/host.h"
#include "platform/adapter_memory.h"
#include "platform/console.h"
#include "platform/platform_state.h"

namespace zephyra {

namespace {

constexpr std::uint16_t EQUIPMENT_COLOUR_80 = 0x0020;  // initial mode 80 x 25 colour

}  // namespace

void set_video_mode(int mode) {
    clear_adapter_memory();
    platform.foreground_colour = -1;
    set_text_cursor(0, 0);
    const bool was_graphics = platform.video_mode == VIDEO_MODE_GRAPHICS;
    platform.video_mode = mode;
    if (mode == VIDEO_MODE_GRAPHICS && !was_graphics) {
        host().enter_graphics();
    } else if (mode != VIDEO_MODE_GRAPHICS && was_graphics) {
        host().leave_graphics();
    }
}

void set_background(std::int16_t colour) { platform.foreground_colour = colour & 0x0F; }

// Without a display the host reports the monochrome adapter, which the start-up
// test refuses, as it refused a PC without colour graphics.
std::uint16_t read_equipment_word() {
    return host().has_display() ? EQUIPMENT_COLOUR_80 : EQUIPMENT_MONOCHROME;
}

int selected_foreground_colour() { return platform.foreground_colour; }

}  // namespace zephyra

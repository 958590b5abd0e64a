// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/marker_tone.h"

#include <array>

#include "platform/mouse.h"
#include "platform/speaker.h"
#include "raster/frame_buffer.h"
#include "shared/program_state.h"
#include "shared/wrap16.h"

namespace zephyra {

namespace {

// Signed offsets, added to the cursor with add16's 16-bit wrap.
struct Offset {
    std::int16_t dx;
    std::int16_t dy;
};

// The cross, in the order it is plotted.
constexpr std::array<Offset, 9> CROSS = {{
    {0, 0},
    {0, -1},
    {0, 1},
    {1, 0},
    {-1, 0},
    {0, -2},
    {0, 2},
    {2, 0},
    {-2, 0},
}};

}  // namespace

void toggle_marker() {
    if (state.marker_visible == 0) {
        return;
    }
    // XOR plotting makes a second call erase exactly what the first drew. The caller's draw mode
    // is restored afterwards.
    const std::uint8_t saved_mode = state.draw_mode;
    state.draw_mode = DRAW_MODE_XOR;
    // The driver's pointer is used only when a mouse is present and no_mouse is clear; otherwise
    // the cross is plotted.
    if (state.mouse_present != 0 && state.no_mouse == 0) {
        mouse_toggle_visible();
    } else {
        for (const Offset& point : CROSS) {
            plot(add16(state.cursor_x, point.dx), add16(state.cursor_y, point.dy));
        }
    }
    state.draw_mode = saved_mode;
}

void tone_on(std::uint16_t divisor) { speaker_on(divisor); }

void tone_off() { speaker_off(); }

}  // namespace zephyra

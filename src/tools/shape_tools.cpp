// SPDX-License-Identifier: GPL-2.0-or-later
// The final shapes are drawn in whatever draw_mode holds: exclusive-or once the
// tracking loop has drawn anything in this run, OR before that. They get no
// mirror copy in the converging scroll mode; only the tracking loop mirrors.
#include "tools/shape_tools.h"

#include "host/run_hook.h"
#include "platform/mouse.h"
#include "raster/frame_buffer.h"
#include "raster/line.h"
#include "raster/shapes.h"
#include "shared/program_state.h"
#include "shared/wrap16.h"
#include "tools/track.h"

namespace zephyra {

namespace {

void anchor_at_cursor() {
    state.anchor_x = state.cursor_x;
    state.anchor_y = state.cursor_y;
}

bool cancelled() { return event_code() == KEY_ESC; }

void finish_rectangle() {
    if (!cancelled()) {
        draw_rect(state.anchor_x, state.anchor_y, state.cursor_x, state.cursor_y);
    }
}

void finish_line() {
    if (!cancelled()) {
        draw_line(state.anchor_x, state.anchor_y, state.cursor_x, state.cursor_y);
    }
}

void finish_circle() {
    if (!cancelled()) {
        draw_circle(state.anchor_x, state.anchor_y, state.cursor_x, state.cursor_y);
    }
    state.cursor_x = state.anchor_x;
    state.cursor_y = state.anchor_y;
    mouse_set_position(state.cursor_x, state.cursor_y);
}

void polyline_segment() {
    anchor_at_cursor();
    state.tool = TOOL_LINE;
    track();
}

// A function key that ends a segment would stay pending and make every later
// tracking call return at once, so that ESC could never arrive; it is dropped
// like any other ending event before the next segment.
void more_polyline_segments() {
    while (!cancelled()) {
        set_event(NO_EVENT);
        polyline_segment();
    }
}

}  // namespace

void tool_rectangle() {
    state.tool = TOOL_RECTANGLE;
    anchor_at_cursor();
    track();
    finish_rectangle();
}

void tool_line() {
    state.tool = TOOL_LINE;
    anchor_at_cursor();
    track();
    finish_line();
}

void tool_circle() {
    state.tool = TOOL_CIRCLE;
    anchor_at_cursor();
    track();
    finish_circle();
}

void tool_polyline() {
    polyline_segment();
    more_polyline_segments();
}

void tool_box() {
    const std::uint8_t saved_mode = state.draw_mode;
    state.draw_mode = DRAW_MODE_XOR;
    state.shape_w = state.step_size;
    state.shape_h = half16(state.step_size);
    clamp_box_cursor();
    draw_rect(state.cursor_x, state.cursor_y, add16(state.cursor_x, state.shape_w),
              add16(state.cursor_y, state.shape_h));
    state.draw_mode = saved_mode;
    state.tool = TOOL_BOX;
    track();
}

void tool_centred_box() {
    state.tool = TOOL_CENTRED_BOX;
    state.shape_w = 1;
    state.shape_h = 1;
    track();
}

bool start_shape_tool(std::uint8_t command) {
    void (*tool)() = nullptr;
    switch (command) {
        case 'B': tool = tool_box; break;
        case 'C': tool = tool_circle; break;
        case 'L': tool = tool_line; break;
        case 'M': tool = tool_polyline; break;
        case 'R': tool = tool_rectangle; break;
        case 'V': tool = tool_centred_box; break;
        default: return false;
    }
    state.command_in_progress = command;
    announce_tool(command);
    tool();
    state.command_in_progress = 0;
    return true;
}

void resume_shape_tool(std::uint8_t command) {
    resume_track();
    switch (command) {
        case 'R': finish_rectangle(); break;
        case 'L': finish_line(); break;
        case 'C': finish_circle(); break;
        case 'M': more_polyline_segments(); break;
        default: break;
    }
}

}  // namespace zephyra

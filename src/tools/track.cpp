// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/track.h"

#include <algorithm>

#include "host/run_hook.h"
#include "input/count_prefix.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "raster/frame_buffer.h"
#include "raster/line.h"
#include "raster/scroll.h"
#include "raster/shapes.h"
#include "shared/program_state.h"
#include "shared/wrap16.h"
#include "tools/marker_tone.h"

namespace zephyra {

namespace {

// Example: row 30 mirrors to 170, and row 200 to 0; sub16 wraps rows below 0 or above 200.
constexpr std::int16_t MIRROR_ROW = 200;  // row y mirrors to 200 - y
constexpr std::int16_t LAST_COLOUR = 15;

struct Point {
    std::int16_t x;
    std::int16_t y;
};

std::int16_t mirrored(std::int16_t y) { return sub16(MIRROR_ROW, y); }

// Only scroll mode 2, the converging mode, mirrors; mode 1 and any other value do not.
bool mirroring() { return state.scroll_mode == 2; }

// A rectangle outline and, in the converging mode, its mirror image.
void rect_with_mirror(Point a, Point b) {
    draw_rect(a.x, a.y, b.x, b.y);
    if (mirroring()) {
        draw_rect(a.x, mirrored(a.y), b.x, mirrored(b.y));
    }
}

void line_with_mirror(Point a, Point b) {
    draw_line(a.x, a.y, b.x, b.y);
    if (mirroring()) {
        draw_line(a.x, mirrored(a.y), b.x, mirrored(b.y));
    }
}

// The box's mirror hangs down from the mirrored corner, as the box does.
void box_with_mirror(Point corner) {
    // The box spans shape_w to the right and shape_h downward from corner.
    draw_rect(corner.x, corner.y, add16(corner.x, state.shape_w), add16(corner.y, state.shape_h));
    if (mirroring()) {
        // The mirror keeps its downward extent instead of flipping. Example: a corner at y 50 with
        // shape_h 10 covers rows 50 to 60, and its mirror covers 150 to 160, not 140 to 150.
        const std::int16_t y = mirrored(corner.y);
        draw_rect(corner.x, y, add16(corner.x, state.shape_w), add16(y, state.shape_h));
    }
}

// The box spans centre ± shape_w by centre ± shape_h, so it is twice shape_w wide.
void centred_box(Point centre) {
    draw_rect(sub16(centre.x, state.shape_w), sub16(centre.y, state.shape_h),
              add16(centre.x, state.shape_w), add16(centre.y, state.shape_h));
}

// The tool's shape for the new cursor position; with rubber_band set, outline
// tools first draw their previous outline again at its old coordinates.
void redraw_shape(Point prev, Point start) {
    const Point anchor{state.anchor_x, state.anchor_y};
    // Erasing works because track_pass sets XOR mode first: drawing the old outline again clears
    // it. The circle and freehand tools never erase.
    const bool erase = state.rubber_band != 0;
    switch (state.tool) {
        case TOOL_RECTANGLE:
            if (erase) {
                rect_with_mirror(anchor, prev);
            }
            rect_with_mirror(anchor, {state.cursor_x, state.cursor_y});
            break;
        case TOOL_BOX:
            if (erase) {
                box_with_mirror(prev);
            }
            // The box is clamped after the old one is erased at prev, so the erase uses the box's
            // old position.
            clamp_box_cursor();
            box_with_mirror({state.cursor_x, state.cursor_y});
            break;
        case TOOL_CIRCLE:
            draw_circle(anchor.x, anchor.y, state.cursor_x, state.cursor_y);
            if (mirroring()) {
                draw_circle(anchor.x, mirrored(anchor.y), state.cursor_x, mirrored(state.cursor_y));
            }
            break;
        case TOOL_FREEHAND: line_with_mirror(prev, {state.cursor_x, state.cursor_y}); break;
        case TOOL_LINE:
            if (erase) {
                line_with_mirror(anchor, prev);
            }
            line_with_mirror(anchor, {state.cursor_x, state.cursor_y});
            break;
        case TOOL_CENTRED_BOX:
            if (erase) {
                // The erase uses the old shape_w and shape_h, before they are updated below.
                // Example: start (100,50) and cursor (110,44) give shape_w 10 and shape_h 6, so
                // the box covers x 90 to 110 and y 44 to 56.
                centred_box(start);
            }
            state.shape_w = abs16(sub16(state.cursor_x, start.x));
            state.shape_h = abs16(sub16(state.cursor_y, start.y));
            centred_box(start);
            break;
        default: break;
    }
}

// Each axis is clamped to [min, max]. The minimum is applied first, so if min exceeds max the max
// wins.
void clamp_cursor() {
    state.cursor_y = std::max(state.cursor_y, state.min_y);
    state.cursor_x = std::max(state.cursor_x, state.min_x);
    state.cursor_y = std::min(state.cursor_y, state.max_y);
    state.cursor_x = std::min(state.cursor_x, state.max_x);
}

// Settings carried by function keys; returns whether the key was one of them.
bool apply_setting_key() {
    // A true result keeps tracking going. F8 also silences the tone, so switching sound off takes
    // effect at once; when sound is on, the next pass retunes the tone.
    switch (event_code()) {
        case SCAN_F2: next_background(); return true;
        case SCAN_F7: toggle_flag(state.rubber_band); return true;
        case SCAN_F8:
            toggle_flag(state.sound_on);
            tone_off();
            return true;
        case SCAN_SHIFT_F1: state.scroll_mode = 1; return true;
        case SCAN_SHIFT_F2: state.scroll_mode = 2; return true;
        default: return false;
    }
}

// The marker is hidden before any change and shown again after the clamp, so the two toggles stay
// paired. One input is acted on per pass, in the order mouse move, both buttons, right, left, then
// keys.
void handle_extended_event(bool& keep_tracking) {
    toggle_marker();
    // Overwrites the incoming flag: a non-setting extended event leaves it false, so only
    // continues_tracking can keep the loop going.
    keep_tracking = apply_setting_key();
    if (state.mouse_moved != 0) {
        state.cursor_x = state.mouse_x;
        state.cursor_y = state.mouse_y;
    } else if (state.both_buttons != 0) {
        if (state.tool != TOOL_NONE) {
            // Cycles the tool codes upward, and the code just before TOOL_NONE wraps to
            // TOOL_RECTANGLE. Waiting for release makes one press cycle the tool only once.
            state.tool = state.tool + 1 == TOOL_NONE ? TOOL_RECTANGLE
                                                     : static_cast<std::uint16_t>(state.tool + 1);
            keep_tracking = true;
            mouse_wait_release();
        }
    } else if (state.right_button != 0) {
        next_background();
        keep_tracking = true;
        // Cleared so the same press is not handled again on the next pass.
        state.right_button = 0;
    } else if (state.left_button != 0) {
        // The click becomes an ordinary CR. With extended_key cleared, tracking_goes_on ends the
        // loop unless keep_tracking holds.
        set_event(KEY_CR);
        state.extended_key = 0;
    } else {
        move_cursor();
    }
    clamp_cursor();
    toggle_marker();
}

void handle_ordinary_event(bool& keep_tracking) {
    switch (event_code()) {
        case 'A':
        case 'a':
            toggle_flag(state.auto_draw);
            keep_tracking = true;
            // The 'A' event is replaced, so the caller receives KEY_AUTO_DONE instead.
            set_event(KEY_AUTO_DONE);
            break;
        case 'H':
        case 'h': home_cursor(); break;
        default: break;
    }
}

// A count becomes the step size for this pass and later ones; no count, or 0,
// leaves it as it was.
void read_event_and_count() {
    const std::int16_t saved_step = state.step_size;
    // Zeroed so that 0 after read_count means no count was given.
    state.step_size = 0;
    read_count(state.step_size);
    if (state.step_size == 0) {
        state.step_size = saved_step;
    }
}

bool is_function_key(std::uint8_t code) {
    return std::find(function_key_codes.begin(), function_key_codes.end(),
                     static_cast<char>(code)) != function_key_codes.end();
}

}  // namespace

void next_background() {
    // 15 wraps to 0 and is then incremented, so the colour runs 1..15 and never selects 0; from 3
    // it goes to 4, and from 15 to 1.
    if (state.background_colour == LAST_COLOUR) {
        state.background_colour = 0;
    }
    ++state.background_colour;
    set_background(state.background_colour);
}

void home_cursor() {
    mouse_set_position(HOME_X, HOME_Y);
    state.cursor_x = HOME_X;
    state.cursor_y = HOME_Y;
}

void clamp_box_cursor() {
    // Example: max_x 639, shape_w 40, cursor_x 620 gives 660 > 639, so cursor_x becomes 599. The
    // sum uses add16, so a sum that wraps negative is not clamped.
    if (add16(state.cursor_x, state.shape_w) > state.max_x) {
        state.cursor_x = sub16(state.max_x, state.shape_w);
    }
    if (add16(state.cursor_y, state.shape_h) > state.max_y) {
        state.cursor_y = sub16(state.max_y, state.shape_h);
    }
}

// The movement table is searched with its terminating zero, so that code 0, a
// recorded position, counts as a movement too.
bool continues_tracking(std::uint8_t code) {
    return std::find(movement_codes.begin(), movement_codes.end(), static_cast<char>(code)) !=
           movement_codes.end();
}

std::uint16_t tone_divisor(std::int16_t x, std::int16_t y) {
    // Example: (400,150) gives across 80 and down 50, a divisor of 4000. At x 320 or y 200 the
    // product is 0, and y above 200 makes down wrap to a large unsigned value.
    const auto across = static_cast<std::uint16_t>(abs16(sub16(HOME_X, x)));
    const auto down = static_cast<std::uint16_t>(sub16(MIRROR_ROW, y));
    return mul16u(across, down);
}

void move_cursor() {
    const std::int16_t s = state.step_size;
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    switch (event_code()) {
        case SCAN_HOME:
            dx = -1;
            dy = -1;
            break;
        case SCAN_UP: dy = -1; break;
        case SCAN_PGUP:
            dx = 1;
            dy = -1;
            break;
        case SCAN_LEFT: dx = -1; break;
        case SCAN_RIGHT: dx = 1; break;
        case SCAN_END:
            dx = -1;
            dy = 1;
            break;
        case SCAN_DOWN: dy = 1; break;
        case SCAN_PGDN:
            dx = 1;
            dy = 1;
            break;
        default: return;
    }
    // The direction is a unit step scaled by step_size; with step 5, PgDn adds 5 to each axis. The
    // result is not clamped here.
    state.cursor_x = add16(state.cursor_x, mul16(dx, s));
    state.cursor_y = add16(state.cursor_y, mul16(dy, s));
}

namespace {

// One tracking pass: an event, the cursor's move and the shape, the pointer, the
// tone and the scroll.
void track_pass() {
    if (state.auto_draw == 0) {
        // Without auto-draw the flag is reset each pass, so only this pass's event can keep
        // tracking going. With auto-draw it persists from the pass before.
        state.keep_tracking = 0;
    }
    // Taken before the event moves the cursor; it locates the outline to erase and the start of a
    // freehand segment.
    const Point prev{state.cursor_x, state.cursor_y};
    read_event_and_count();
    bool keep_tracking = state.keep_tracking != 0;
    if (state.extended_key != 0) {
        handle_extended_event(keep_tracking);
    } else {
        handle_ordinary_event(keep_tracking);
    }
    state.keep_tracking = keep_tracking ? 1 : 0;
    // The shape is redrawn only when a tool is active and the cursor moved. The marker is hidden
    // around the drawing so XOR shape and XOR marker do not disturb each other, and draw_mode
    // stays XOR afterwards.
    if (state.tool != TOOL_NONE && (state.cursor_x != prev.x || state.cursor_y != prev.y)) {
        toggle_marker();
        state.draw_mode = DRAW_MODE_XOR;
        redraw_shape(prev, {state.track_start_x, state.track_start_y});
        toggle_marker();
    }
    mouse_set_position(state.cursor_x, state.cursor_y);
    if (state.sound_on != 0) {
        tone_on(tone_divisor(state.cursor_x, state.cursor_y));
    }
    // The picture scrolls every pass, even when the cursor did not move; any mode other than 1
    // converges.
    if (state.scroll_mode == 1) {
        scroll_up(state.step_size);
    } else {
        scroll_converge(state.step_size);
    }
    finish_pass();
}

bool tracking_goes_on() {
    // Either the persisted flag keeps tracking going, or an extended event whose code is a
    // movement does.
    return state.keep_tracking != 0 ||
           (state.extended_key != 0 && continues_tracking(event_code()));
}

void end_tracking() {
    tone_off();
    // Hides the marker that track() showed before its first pass.
    toggle_marker();
    state.tool = TOOL_NONE;
}

}  // namespace

void track() {
    // Returns before anything changes, so the marker is never shown and no toggle needs pairing.
    if (state.extended_key != 0 && is_function_key(event_code())) {
        return;
    }
    state.track_start_x = state.cursor_x;
    state.track_start_y = state.cursor_y;
    toggle_marker();
    // Cleared so that under auto-draw a flag left by an earlier call does not carry into this one.
    state.keep_tracking = 0;
    // do/while gives at least one pass, even when the pending event would end tracking.
    do {
        track_pass();
    } while (tracking_goes_on());
    end_tracking();
}

void resume_track() {
    // The interrupted pass already ran, so the loop checks its condition before running another
    // pass.
    after_pass();
    while (tracking_goes_on()) {
        track_pass();
    }
    end_tracking();
}

}  // namespace zephyra

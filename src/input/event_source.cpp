// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/event_source.h"

#include "host/run_hook.h"
#include "input/auto_draw.h"
#include "input/replay.h"
#include "platform/console.h"
#include "platform/event_requests.h"
#include "platform/keyboard.h"
#include "platform/live_input.h"
#include "platform/mouse.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

constexpr int PROMPT_COLUMN = 1;
constexpr int PROMPT_ROW = 22;
constexpr int MOVE_LEFT = 1;
constexpr int MOVE_RIGHT = 2;
constexpr int MOVE_UP = 4;
constexpr int MOVE_DOWN = 8;

void report_buttons(std::uint16_t buttons) {
    set_event(KEY_SPACE);
    state.extended_key = 1;
    switch (buttons) {
        case 1: state.left_button = 1; break;
        case 2: state.right_button = 1; break;
        case 3:
            state.both_buttons = 1;
            state.extended_key = 0;
            set_event(KEY_ESC);
            break;
        default: break;  // a middle button: a space with no button flag
    }
}

}  // namespace

std::uint8_t movement_scan_code(int bits) {
    switch (bits) {
        case MOVE_LEFT: return SCAN_LEFT;
        case MOVE_RIGHT: return SCAN_RIGHT;
        case MOVE_UP: return SCAN_UP;
        case MOVE_DOWN: return SCAN_DOWN;
        case MOVE_UP + MOVE_LEFT: return SCAN_HOME;
        case MOVE_UP + MOVE_RIGHT: return SCAN_PGUP;
        case MOVE_DOWN + MOVE_LEFT: return SCAN_END;
        case MOVE_DOWN + MOVE_RIGHT: return SCAN_PGDN;
        default: return NO_EVENT;
    }
}

void next_event() {
    note_event_request();
    if (state.replay_active != 0) {
        // A yes to the stop prompt leaves a space: the person's answer, not the replay's.
        const bool stopped = key_ready() && ask_stop_replay();
        if (!stopped) {
            next_replay_event();
        }
        announce_event(stopped ? EventOrigin::live : EventOrigin::replay);
    } else if (state.auto_draw != 0) {
        next_auto_event();
        announce_event(EventOrigin::auto_draw);
    } else {
        next_live_event();
        announce_event(EventOrigin::live);
    }
}

bool ask_stop_replay() {
    read_key_no_echo();
    set_text_cursor(PROMPT_COLUMN, PROMPT_ROW);
    console_write("Stop re-play?");
    const auto answer = read_line_one_char();
    set_text_cursor(PROMPT_COLUMN, PROMPT_ROW);
    console_write("                 ");
    if (answer == 'y' || answer == 'Y') {
        end_replay();
        return true;
    }
    return false;
}

void next_live_event() {
    for (;;) {
        set_event(NO_EVENT);
        state.extended_key = 0;
        bool found = poll_mouse() != 0;
        if (!found && key_ready()) {
            found = true;
            const KeyPress key = read_key_code();
            set_event(key.character);
            if (key.character == 0) {
                state.extended_key = 1;
                set_event(key.scan_code);
            }
        }
        if (event_code() != NO_EVENT) {
            return;
        }
        // The PC polled on at once; the host waits until input arrives instead, so
        // an idle run sleeps.
        if (!found) {
            wait_for_input();
        }
    }
}

std::uint8_t poll_mouse() {
    state.mouse_moved = 0;
    state.left_button = 0;
    state.right_button = 0;
    state.both_buttons = 0;
    if (state.mouse_present == 0) {
        return 0;
    }
    const MouseStatus mouse = mouse_poll();
    if (mouse.buttons != 0) {
        report_buttons(mouse.buttons);
        return 1;
    }
    int bits = 0;
    if (mouse.x != state.cursor_x) {
        state.mouse_x = mouse.x;
        bits = mouse.x > state.cursor_x ? MOVE_RIGHT : MOVE_LEFT;
        state.mouse_moved = 1;
    }
    if (mouse.y != state.cursor_y) {
        state.mouse_y = mouse.y;
        bits += mouse.y > state.cursor_y ? MOVE_DOWN : MOVE_UP;
        state.mouse_moved = 1;
    }
    if (state.mouse_moved == 0) {
        return 0;
    }
    state.extended_key = 1;
    set_event(movement_scan_code(bits));
    return 1;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/auto_draw.h"

#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "shared/program_state.h"
#include "shared/wrap16.h"

namespace zephyra {

namespace {

constexpr int CHOICE_MINUS = 1;
constexpr int CHOICE_PLUS = 2;
constexpr int CHOICE_BACKGROUND = 3;
constexpr int CHOICE_SWITCH_MOVES = 4;

std::int16_t random_below(int n) { return static_cast<std::int16_t>(random15() % n); }

void drift_move() {
    if (state.auto_dx == 0 && state.auto_dy == 0) {
        state.auto_dx = 1;
    }
    state.cursor_x = add16(state.cursor_x, mul16(add16(random_below(16), 1), state.auto_dx));
    state.cursor_y = add16(state.cursor_y, mul16(add16(random_below(8), 1), state.auto_dy));
}

void fresh_move() {
    state.auto_dx = auto_direction(random_below(8) + 1);
    state.auto_dy = auto_direction(random_below(8) + 1);
    state.cursor_x = add16(state.cursor_x, mul16(random_below(20), state.auto_dx));
    state.cursor_y = add16(state.cursor_y, mul16(random_below(10), state.auto_dy));
}

// Keeps the cursor inside the bounds and turns the walk back at them, x first.
void bounce() {
    if (state.cursor_x > state.max_x) {
        state.cursor_x = state.max_x;
        state.auto_dx = neg16(state.auto_dx);
    }
    if (state.cursor_y > state.max_y) {
        state.cursor_y = state.max_y;
        state.auto_dy = neg16(state.auto_dy);
    }
    if (state.cursor_x < state.min_x) {
        state.cursor_x = state.min_x;
        state.auto_dx = neg16(state.auto_dx);
    }
    if (state.cursor_y < state.min_y) {
        state.cursor_y = state.min_y;
        state.auto_dy = neg16(state.auto_dy);
    }
}

}  // namespace

std::int16_t auto_direction(int n) {
    if (n <= 3) {
        return -1;
    }
    return n <= 5 ? 0 : 1;
}

void next_auto_event() {
    if (key_ready()) {
        read_key_no_echo();
        state.auto_draw = 0;
        return;
    }
    set_event(NO_EVENT);
    state.extended_key = 0;
    switch (random15() % 100) {
        case CHOICE_BACKGROUND:
            state.extended_key = 1;
            set_event(SCAN_F2);
            return;
        case CHOICE_MINUS: set_event('-'); return;
        case CHOICE_PLUS: set_event('+'); return;
        case CHOICE_SWITCH_MOVES: toggle_flag(state.auto_drift); return;
        default: break;
    }
    if (state.auto_drift != 0) {
        drift_move();
    } else {
        fresh_move();
    }
    bounce();
}

int random15() {
    std::uint32_t& random_state = platform.random_state;
    random_state = random_state * 22695477u + 1u;
    return static_cast<int>((random_state >> 16) & 0x7FFFu);
}

void seed_random(std::uint16_t seed) { platform.random_state = seed; }

}  // namespace zephyra

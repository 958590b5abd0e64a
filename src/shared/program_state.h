// SPDX-License-Identifier: GPL-2.0-or-later
// The one record of all variable state, and the constant tables that several
// subsystems share. Every part of the program reads and writes the fields it
// needs directly; the field names are the vocabulary of the whole code base.
//
// The record is statically allocated and starts with the values the program had
// when it was loaded. Flags are bytes holding 0 or 1 and are toggled by logical
// negation. Signed 16-bit fields wrap around (see wrap16.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "shared/frame_layout.h"
#include "shared/key_codes.h"

namespace zephyra {

// Replay data is at most this many bytes after the text rules.
inline constexpr int REPLAY_CAPACITY = 32000;

// Tool codes (field `tool`).
inline constexpr std::uint16_t TOOL_RECTANGLE = 0;
inline constexpr std::uint16_t TOOL_BOX = 1;
inline constexpr std::uint16_t TOOL_CIRCLE = 2;
inline constexpr std::uint16_t TOOL_UNASSIGNED = 3;  // no command selects it; draws nothing
inline constexpr std::uint16_t TOOL_FREEHAND = 4;
inline constexpr std::uint16_t TOOL_LINE = 5;
inline constexpr std::uint16_t TOOL_CENTRED_BOX = 6;
inline constexpr std::uint16_t TOOL_NONE = 7;

// Event codes. An event is the pair (`event_key`, `extended_key`).
inline constexpr std::uint8_t NO_EVENT = 0x60;  // back-quote: nothing has happened yet
inline constexpr std::uint8_t KEY_CR = 0x0D;
inline constexpr std::uint8_t KEY_ESC = 0x1B;
inline constexpr std::uint8_t KEY_SPACE = 0x20;
inline constexpr std::uint8_t KEY_END_REPLAY = 0x25;  // '%'
inline constexpr std::uint8_t KEY_AUTO_DONE = 0x7E;   // '~', left in place of an acted-on 'A'

// Extended codes (`extended_key` set): scan codes, mouse events, recorded positions.
inline constexpr std::uint8_t SCAN_POSITION = 0x00;  // recorded absolute position
inline constexpr std::uint8_t SCAN_BUTTON = 0x20;    // mouse button, see the button flags
// The keyboard's scan codes (SCAN_F1, SCAN_UP, ...) are in shared/key_codes.h.

// Extended codes that count as cursor movement: NO_EVENT and the eight
// directions, followed by a zero byte. The zero is part of the table on purpose:
// looked up as a C string, code 0 (a recorded position) matches it, which is why
// that code moves the cursor too.
inline constexpr std::array<char, 10> movement_codes = {'`', 'H', 'P', 'K', 'M',
                                                        'G', 'I', 'Q', 'O', '\0'};
// Scan codes of F1 to F10.
inline constexpr std::array<char, 10> function_key_codes = {';', '<', '=', '>', '?',
                                                            '@', 'A', 'B', 'C', 'D'};
// Characters that a count prefix accepts.
inline constexpr std::array<char, 11> count_digits = {'0', '1', '2', '3', '4', '5',
                                                      '6', '7', '8', '9', '\0'};
// Bit of pixel x within its frame-buffer byte, indexed by x mod 8.
inline constexpr std::array<std::uint16_t, 8> pixel_mask = {0x80, 0x40, 0x20, 0x10,
                                                            0x08, 0x04, 0x02, 0x01};
// One bank row of background pixels: what the scroll effects leave in the rows they uncover.
inline constexpr std::array<std::uint8_t, BANK_ROW_BYTES> blank_row{};

// The system's own mouse cursor: 16 screen-mask words (ANDed into the screen),
// then 16 cursor-mask words (exclusive-ored), one word per row, MSB leftmost.
// A lit cross outlined in black with its hot spot at column 7, row 4.
// clang-format off
inline constexpr std::array<std::uint16_t, 32> mouse_cursor_masks = {
    0xFC3F, 0xFC3F, 0xFC3F, 0x0000, 0x0180, 0x0000, 0xFC3F, 0xFC3F,
    0xFC3F, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0x0000, 0x0180, 0x0180, 0x0180, 0x7E7E, 0x0180, 0x0180, 0x0180,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
};
// clang-format on
inline constexpr std::int16_t MOUSE_CURSOR_HOT_X = 7;
inline constexpr std::int16_t MOUSE_CURSOR_HOT_Y = 4;

struct ProgramState {
    // Cursor, bounds and step. The bounds are inclusive and never change.
    std::int16_t cursor_x = 320;  // drawing cursor column, pixels from the left
    std::int16_t cursor_y = 100;  // drawing cursor row, pixels from the top
    std::int16_t min_x = 0;       // leftmost column that may be plotted or reached
    std::int16_t max_x = 639;
    std::int16_t min_y = 0;
    std::int16_t max_y = 199;
    // Pixels per direction event, width of the B box and the scroll count of every
    // tracking pass. Only a count prefix changes it; any 16-bit value can arrive.
    std::int16_t step_size = 8;

    // Modes and switches.
    std::int16_t scroll_mode = 1;        // 1 scroll up; 2 converge and mirror (Shift-F1/F2)
    std::uint8_t rubber_band = 0;        // redraw the previous outline before the new (F7)
    std::uint8_t sound_on = 1;           // position tone while tracking (F8)
    std::uint8_t marker_visible = 0;     // cursor marker shown while tracking (F3)
    std::int16_t background_colour = 0;  // last colour selected; F2 steps it 1..15
    // 0x80 exclusive-or, 0 OR. 0 until the tracking loop first draws a shape; the
    // marker and the B command borrow 0x80 and put back what they found.
    std::uint8_t draw_mode = 0;
    std::uint16_t tool = TOOL_RECTANGLE;  // current tool; start-up sets TOOL_NONE

    // The current input event. Producers write these; consumers read them.
    std::int8_t event_key = 0;       // character, or scan code when extended_key is set
    std::uint8_t extended_key = 0;   // scan code, mouse event or recorded position
    std::uint8_t left_button = 0;    // the event is a press of the left button
    std::uint8_t right_button = 0;   // ... of the right button
    std::uint8_t both_buttons = 0;   // ... of both buttons together
    std::uint8_t mouse_moved = 0;    // last poll found the pointer away from the cursor
    std::uint8_t replay_active = 0;  // events come from the replay buffer
    std::uint8_t auto_draw = 0;      // events come from auto-draw once the replay is over

    // Shape in progress.
    std::int16_t anchor_x = 0;  // fixed point: rectangle corner, line start, circle centre
    std::int16_t anchor_y = 0;
    std::int16_t shape_w = 0;  // box size (B); half-size of the centred box (V)
    std::int16_t shape_h = 0;

    // Replay. The buffer is the program's only dynamic block: allocated zero-filled
    // at load, released when the replay ends or is stopped. It has one spare zero
    // byte past REPLAY_CAPACITY, for a follow-up byte read just beyond full data.
    // The file is open only while loading (the loader owns it). The buffer's
    // content never changes once loaded, so a copy of the record (a checkpoint of
    // the run) shares it.
    std::FILE* replay_file = nullptr;
    std::shared_ptr<std::uint8_t[]> replay_buffer;
    std::int16_t replay_length = 0;  // bytes loaded, 0 to 32000
    std::int16_t replay_pos = 0;     // next byte to decode; may stand one past the data

    // Mouse.
    std::uint8_t mouse_present = 0;        // a driver answered the reset at start-up
    std::uint8_t no_mouse = 1;             // marker is the pixel cross, not the pointer
    std::uint8_t mouse_shape_pending = 1;  // next F4 toggle installs our cross shape
    std::uint8_t mouse_shown = 0;          // next visibility toggle shows (0) or hides (1)
    std::int16_t mouse_x = 0;              // last pointer position reported or set
    std::int16_t mouse_y = 0;

    // Auto-draw. Kept across periods of auto-draw.
    std::uint16_t auto_drift = 0;  // 1: keep the direction; 0: fresh direction each move
    std::int16_t auto_dx = 0;      // -1, 0 or +1
    std::int16_t auto_dy = 0;      // -1, 0 or +1 (+1 is down)

    // Where the program stands between two tracking passes, so that a run can go
    // on from a copy of this record (a checkpoint of the player): which shape
    // command's tool runs the current tracking call (its letter, upper case; 0:
    // the command loop's own call), the cursor where that call began (the centred
    // box's centre), and whether it tracks on after this pass whatever the event
    // (a setting key or auto-draw's own events).
    std::uint8_t command_in_progress = 0;
    std::int16_t track_start_x = 0;
    std::int16_t track_start_y = 0;
    std::uint8_t keep_tracking = 0;
};

extern ProgramState state;

// Flags are toggled by logical negation: zero becomes 1, anything else 0.
template <typename Flag>
void toggle_flag(Flag& flag) {
    flag = flag == 0 ? 1 : 0;
}

// The cursor's home: the centre of the screen.
inline constexpr std::int16_t HOME_X = 320;
inline constexpr std::int16_t HOME_Y = 100;

// The event code as the byte it is (the field is signed, codes run 0 to 255).
inline std::uint8_t event_code() { return static_cast<std::uint8_t>(state.event_key); }
inline void set_event(std::uint8_t code) { state.event_key = static_cast<std::int8_t>(code); }

// Puts the record back to its load-time values (a fresh run in the same process).
void reset_program_state();

}  // namespace zephyra

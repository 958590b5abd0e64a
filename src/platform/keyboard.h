// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard: the BIOS type-ahead buffer and the DOS console input services
// over it. Back ends and scripted input put key presses into the buffer; the
// program takes them out through the services below.
#pragma once

#include <cstdint>
#include <optional>

#include "shared/key_codes.h"

namespace zephyra {

// One key press as the BIOS keyboard service gives it: a character, or character
// 0 and a scan code for an extended key.
struct KeyPress {
    std::uint8_t character = 0;
    std::uint8_t scan_code = 0;
};

// Appends a key press to the type-ahead buffer; a full buffer drops it and beeps.
void push_key(KeyPress key);

// Key-ready test (DOS): a key is waiting. Ctrl-C at the head of the buffer ends
// the program with status 130.
bool key_ready();

// Character input without echo (DOS): waits for a key press and takes the whole
// of it, extended or not; returns its character.
std::uint8_t read_key_no_echo();

// Keyboard read (BIOS): waits for a key press and returns it.
KeyPress read_key_code();

// Buffered line input (DOS) with room for one character: echoes at the text
// cursor, Backspace erases, a full buffer beeps, Enter ends. Returns the character
// typed, or nothing when Enter came alone. Ctrl-C ends the program with status 130.
std::optional<std::uint8_t> read_line_one_char();

}  // namespace zephyra

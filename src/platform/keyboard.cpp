// SPDX-License-Identifier: GPL-2.0-or-later
// A full type-ahead buffer drops a further key with a beep, as the BIOS did.
#include "platform/keyboard.h"

#include "host/host.h"
#include "host/program_end.h"
#include "platform/console.h"
#include "platform/live_input.h"
#include "platform/platform_state.h"

namespace zephyra {

namespace {

bool buffer_empty() {
    // Input is looked for first, so the test also sees keys that have only just arrived.
    look_for_input();
    return platform.key_count == 0;
}

// Needs a non-empty buffer; the head moves around the ring modulo TYPE_AHEAD_KEYS.
KeyPress pop_key() {
    const KeyPress key = platform.keys[platform.key_head];
    platform.key_head = (platform.key_head + 1) % TYPE_AHEAD_KEYS;
    --platform.key_count;
    return key;
}

KeyPress wait_for_key() {
    // The buffer is tested again after every wait, since a wait need not bring a key.
    while (buffer_empty()) {
        wait_for_input();
    }
    return pop_key();
}

}  // namespace

void push_key(KeyPress key) {
    if (platform.key_count == TYPE_AHEAD_KEYS) {
        host().beep();
        return;
    }
    // The free slot comes after the queued keys around the ring: with the head at the last slot
    // and one key queued, the new key goes to slot 0.
    platform.keys[(platform.key_head + platform.key_count) % TYPE_AHEAD_KEYS] = key;
    ++platform.key_count;
}

bool key_ready() {
    if (buffer_empty()) {
        return false;
    }
    // A Ctrl-C at the front is taken off and ends the run with EXIT_INTERRUPTED; any other key
    // stays queued.
    if (platform.keys[platform.key_head].character == CHAR_CTRL_C) {
        pop_key();
        end_program(EXIT_INTERRUPTED);
    }
    return true;
}

std::uint8_t read_key_no_echo() { return wait_for_key().character; }

KeyPress read_key_code() { return wait_for_key(); }

// Accepts at most one printable character: a second one beeps and is dropped, backspace erases the
// echo with "\b \b", and keys with other codes are ignored. Enter returns the cursor to column 0
// and yields the character, or nothing when the line is empty.
std::optional<std::uint8_t> read_line_one_char() {
    std::optional<std::uint8_t> typed;
    for (;;) {
        const KeyPress key = wait_for_key();
        const std::uint8_t c = key.character;
        if (c == CHAR_CTRL_C) {
            end_program(EXIT_INTERRUPTED);
        }
        if (c == CHAR_ENTER) {
            console_write("\r");
            return typed;
        }
        if (c == CHAR_BACKSPACE) {
            if (typed) {
                typed.reset();
                console_write("\b \b");
            }
        } else if (c >= 0x20 && c <= 0x7E) {
            if (typed) {
                host().beep();
            } else {
                typed = c;
                const char echo = static_cast<char>(c);
                console_write(std::string_view(&echo, 1));
            }
        }
    }
}

}  // namespace zephyra

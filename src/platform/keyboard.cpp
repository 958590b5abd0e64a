// The type-ahead buffer holds up to 64 key presses (the PC's held 15; scripted
// input may queue more at once, and losing them would only confuse). When it is
// full, a further key is dropped with a beep, as the BIOS did.
#include "platform/keyboard.h"

#include <array>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/program_end.h"

namespace zephyra {

namespace {

constexpr std::size_t BUFFER_KEYS = 64;

std::array<KeyPress, BUFFER_KEYS> buffer;
std::size_t head = 0;
std::size_t count = 0;

bool buffer_empty() {
    host_poll_input();
    return count == 0;
}

KeyPress pop_key() {
    const KeyPress key = buffer[head];
    head = (head + 1) % BUFFER_KEYS;
    --count;
    return key;
}

KeyPress wait_for_key() {
    while (buffer_empty()) {
        host_wait_for_input();
    }
    return pop_key();
}

}  // namespace

void push_key(KeyPress key) {
    if (count == BUFFER_KEYS) {
        host_beep();
        return;
    }
    buffer[(head + count) % BUFFER_KEYS] = key;
    ++count;
}

void clear_keyboard() {
    head = 0;
    count = 0;
}

bool key_ready() {
    if (buffer_empty()) {
        return false;
    }
    if (buffer[head].character == CHAR_CTRL_C) {
        pop_key();
        end_program(EXIT_INTERRUPTED);
    }
    return true;
}

std::uint8_t read_key_no_echo() { return wait_for_key().character; }

KeyPress read_key_code() { return wait_for_key(); }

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
                host_beep();
            } else {
                typed = c;
                const char echo = static_cast<char>(c);
                console_write(std::string_view(&echo, 1));
            }
        }
    }
}

}  // namespace zephyra

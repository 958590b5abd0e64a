// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/replay.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <new>

#include "shared/file_handle.h"
#include "shared/program_state.h"
#include "shared/wrap16.h"

namespace zephyra {

namespace {

constexpr std::uint8_t BYTE_CR = 0x0D;
constexpr std::uint8_t BYTE_LF = 0x0A;
constexpr std::uint8_t BYTE_CTRL_Z = 0x1A;

// Reading stops after REPLAY_READ_LIMIT_BYTES of the file even when fewer than
// 32000 bytes have been kept. Dropping CR bytes means that a file of nothing but
// CRs would otherwise be read to its end, and a device or pipe that never stops
// sending CRs would never let the program start; 16 MiB takes a few milliseconds
// to read and is hundreds of times more than any replay holds (at most 32000 data
// bytes, with a CR before each LF at worst doubling that).
constexpr std::size_t READ_LIMIT_BYTES = REPLAY_READ_LIMIT_BYTES;

// Reads the open file under the text rules into `kept`. Returns false when the
// file cannot be read at all.
bool read_replay_text(std::FILE* file, std::vector<std::uint8_t>& kept) {
    std::array<std::uint8_t, 4096> chunk{};
    bool read_anything = false;
    std::size_t read_bytes = 0;
    while (kept.size() < REPLAY_CAPACITY && read_bytes < READ_LIMIT_BYTES) {
        const std::size_t wanted = std::min(chunk.size(), READ_LIMIT_BYTES - read_bytes);
        const std::size_t got = std::fread(chunk.data(), 1, wanted, file);
        read_bytes += got;
        if (got == 0) {
            return std::ferror(file) == 0 || read_anything;
        }
        read_anything = true;
        if (!keep_replay_text(std::span(chunk.data(), got), kept)) {
            return true;
        }
    }
    return true;
}

std::uint8_t replay_byte(std::int16_t position) {
    return state.replay_buffer.get()[static_cast<std::size_t>(position)];
}

// Takes the byte at replay_pos and moves on, without testing the data's end:
// follow-up bytes beyond it read as the zero fill.
std::uint8_t take_follow_up_byte() {
    const std::uint8_t byte = replay_byte(state.replay_pos);
    state.replay_pos = add16(state.replay_pos, 1);
    return byte;
}

// Reads one position line at replay_pos and moves past it.
std::int16_t read_position_line() {
    const std::span<const std::uint8_t> data(state.replay_buffer.get(),
                                             static_cast<std::size_t>(state.replay_length));
    const auto from = static_cast<std::size_t>(state.replay_pos);
    const PositionLine line = scan_position_line(data, from);
    state.replay_pos = static_cast<std::int16_t>(line.next);
    return replay_line_number(data.subspan(std::min(from, data.size()), line.length));
}

void decode_extended() {
    state.extended_key = 1;
    const std::uint8_t code = take_follow_up_byte();
    set_event(code);
    switch (extended_code(code)) {
        case ExtendedCode::left_button:
            state.left_button = 1;
            take_follow_up_byte();
            set_event(SCAN_BUTTON);
            break;
        case ExtendedCode::right_button:
            state.right_button = 1;
            take_follow_up_byte();
            set_event(SCAN_BUTTON);
            break;
        case ExtendedCode::both_buttons:
            state.extended_key = 0;
            state.both_buttons = 1;
            set_event(KEY_ESC);
            break;
        case ExtendedCode::enter:
            set_event(KEY_CR);
            state.extended_key = 0;
            break;
        case ExtendedCode::position:
            state.cursor_x = read_position_line();
            state.cursor_y = read_position_line();
            set_event(SCAN_POSITION);
            break;
        case ExtendedCode::scan_code:
        case ExtendedCode::end: break;
    }
}

}  // namespace

TextRule text_rule(std::uint8_t byte) {
    switch (byte) {
        case BYTE_CR: return TextRule::drop;
        case BYTE_CTRL_Z: return TextRule::cut;
        default: return TextRule::keep;
    }
}

ExtendedCode extended_code(std::uint8_t byte) {
    switch (byte) {
        case 'L': return ExtendedCode::left_button;
        case 'R': return ExtendedCode::right_button;
        case '[': return ExtendedCode::both_buttons;
        case 'x': return ExtendedCode::enter;
        case '~': return ExtendedCode::position;
        case KEY_END_REPLAY: return ExtendedCode::end;
        default: return ExtendedCode::scan_code;
    }
}

PositionLine scan_position_line(std::span<const std::uint8_t> data, std::size_t from) {
    PositionLine line{0, from};
    while (line.length < POSITION_LINE_LIMIT && line.next < data.size()) {
        if (data[line.next++] == BYTE_LF) {
            return line;
        }
        ++line.length;
    }
    return line;
}

bool keep_replay_text(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& kept) {
    for (const std::uint8_t byte : bytes) {
        if (kept.size() == REPLAY_CAPACITY) {
            return true;
        }
        const TextRule rule = text_rule(byte);
        if (rule == TextRule::cut) {
            return false;
        }
        if (rule == TextRule::keep) {
            kept.push_back(byte);
        }
    }
    return true;
}

ReplayBytes read_replay_bytes(const char* name) {
    ReplayBytes bytes;
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
        return bytes;
    }
    const FileHandle file(std::fopen(name, "rb"));
    state.replay_file = file.get();
    bytes.readable = file && read_replay_text(file.get(), bytes.kept);
    state.replay_file = nullptr;
    if (!bytes.readable) {
        bytes.kept.clear();
    }
    return bytes;
}

int load_replay_bytes(const ReplayBytes& bytes) {
    if (!bytes.readable) {
        std::puts("\nUnable to open file\n");
        return 0;
    }
    // One spare zero byte past the capacity: a follow-up byte read just beyond
    // full data reads as 0, like the zero fill does for shorter data.
    state.replay_buffer.reset(new (std::nothrow) std::uint8_t[REPLAY_CAPACITY + 1]());
    if (!state.replay_buffer) {
        std::puts("\nNot enough memory");
        return 0;
    }
    const std::size_t length = std::min(bytes.kept.size(), std::size_t{REPLAY_CAPACITY});
    std::copy_n(bytes.kept.begin(), length, state.replay_buffer.get());
    state.replay_length = static_cast<std::int16_t>(length);
    state.replay_active = 1;
    state.replay_pos = 0;
    return 1;
}

int load_replay(const char* name) { return load_replay_bytes(read_replay_bytes(name)); }

void next_replay_event() {
    if (state.replay_pos < state.replay_length) {
        set_event(take_follow_up_byte());
    } else {
        set_event(KEY_END_REPLAY);
    }
    state.left_button = 0;
    state.right_button = 0;
    state.both_buttons = 0;
    if (event_code() == REPLAY_EXTENDED) {
        decode_extended();
    } else {
        state.extended_key = 0;
    }
    if (event_code() == KEY_END_REPLAY) {
        end_replay();
    }
}

std::int16_t replay_line_number(std::span<const std::uint8_t> text) {
    std::size_t i = 0;
    const auto is_space = [](std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && is_space(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return wrap16(negative ? -value : value);
}

void end_replay() {
    state.replay_active = 0;
    state.replay_buffer.reset();
    set_event(KEY_SPACE);
}

}  // namespace zephyra

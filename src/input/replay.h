// SPDX-License-Identifier: GPL-2.0-or-later
// Replay files: loading and decoding.
//
// A replay is a text stream of one- and two-byte codes, one event a code. Loading
// drops every CR byte, stops at the first Ctrl-Z and keeps the first 32000 bytes,
// in a zero-filled buffer; it reads no more than the file's first 16 MiB, so that
// it ends in bounded time even on a stream that never stops sending CRs.
// Decoding: any plain byte is that character; '%' or the end of the data ends
// the replay; '^' introduces a second byte: 'L' and 'R' are the left and right
// mouse buttons (one more byte skipped), '[' both buttons (ESC), 'x' a carriage
// return, '~' an absolute position on the next two lines (x, then y), '%' the
// end, and any other byte is that keyboard scan code.
//
// The rules themselves (text_rule, extended_code, scan_position_line,
// replay_line_number) are pure functions, shared with the listing and the
// recorder, which must read and write exactly what the loader and the decoder do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zephyra {

// The byte that introduces a two-byte code.
inline constexpr std::uint8_t REPLAY_EXTENDED = '^';

// Loading reads no more of a file than this (see replay.cpp).
inline constexpr std::size_t REPLAY_READ_LIMIT_BYTES = std::size_t{16} << 20;

// A position line holds at most this many bytes before its newline.
inline constexpr std::size_t POSITION_LINE_LIMIT = 8;

// What the loader does with one byte of the file.
enum class TextRule : std::uint8_t {
    keep,  // the byte is data
    drop,  // a CR: left out
    cut,   // a Ctrl-Z: the data ends before it
};
TextRule text_rule(std::uint8_t byte);

// What the byte after '^' makes of the code.
enum class ExtendedCode : std::uint8_t {
    scan_code,     // that keyboard scan code
    left_button,   // 'L', and one more byte skipped
    right_button,  // 'R', and one more byte skipped
    both_buttons,  // '[': an ESC
    enter,         // 'x': a carriage return
    position,      // '~': x and y on the next two lines
    end,           // '%': the end of the replay
};
ExtendedCode extended_code(std::uint8_t byte);

// One line of a recorded position, read from `from` in `data`: at most
// POSITION_LINE_LIMIT bytes of text, ending after a newline, never past the data.
struct PositionLine {
    std::size_t length = 0;  // bytes of text from `from`, the newline not counted
    std::size_t next = 0;    // where the data goes on
};
PositionLine scan_position_line(std::span<const std::uint8_t> data, std::size_t from);

// Loads the named file into the replay buffer and makes the replay active.
// Returns 1, or 0 after writing its message when the file cannot be opened or
// read, or the buffer cannot be allocated.
int load_replay(const char* name);

// A replay's data as loading keeps it, read from its file once, so that every
// run that loads it (the window's reckoning of its length, a run computed again
// after a seek back) plays the same data, even from a pipe that can be read
// only once or a file that changes meanwhile.
struct ReplayBytes {
    bool readable = false;           // the file could be opened and read
    std::vector<std::uint8_t> kept;  // at most REPLAY_CAPACITY bytes, the text rules applied
};

// Reads the named file as load_replay does, saying nothing.
ReplayBytes read_replay_bytes(const char* name);

// The text rules over more bytes of a file: appends what they keep to `kept`,
// up to REPLAY_CAPACITY bytes; false once a Ctrl-Z has ended the data.
bool keep_replay_text(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& kept);

// load_replay for a replay read before: the same buffer, messages and result.
int load_replay_bytes(const ReplayBytes& bytes);

// Decodes one code at replay_pos into the event fields (and, for a recorded
// position, into cursor_x and cursor_y); may end the replay.
void next_replay_event();

// The number a recorded position line holds: optional white space, a sign and
// decimal digits, formed in 32 bits and kept to its low 16 bits.
std::int16_t replay_line_number(std::span<const std::uint8_t> text);

// Ends the replay for good: releases the buffer, clears replay_active and makes
// the event a space.
void end_replay();

}  // namespace zephyra

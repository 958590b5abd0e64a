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
#pragma once

#include <cstdint>
#include <span>

namespace zephyra {

// Loads the named file into the replay buffer and makes the replay active.
// Returns 1, or 0 after writing its message when the file cannot be opened or
// read, or the buffer cannot be allocated.
int load_replay(const char* name);

// Decodes one code at replay_pos into the event fields (and, for a recorded
// position, into cursor_x and cursor_y); may end the replay.
void next_replay_event();

// Copies one line of the data (at most `limit` bytes, ending after a newline) from
// replay_pos into destination; returns how many bytes of text it holds, the
// newline not counted.
int read_replay_line(std::span<std::uint8_t> destination, int limit);

// The number a recorded position line holds: optional white space, a sign and
// decimal digits, formed in 32 bits and kept to its low 16 bits.
std::int16_t replay_line_number(std::span<const std::uint8_t> text);

// Ends the replay for good: releases the buffer, clears replay_active and makes
// the event a space.
void end_replay();

}  // namespace zephyra

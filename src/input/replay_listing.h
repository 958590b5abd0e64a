// SPDX-License-Identifier: GPL-2.0-or-later
// A replay as a listing: one line for each event the file makes the program
// take, in order, and warnings about what in the file does not play as it may
// seem to. It is a pure function of the file's bytes that follows the loader's
// text rules and the decoder's codes exactly (replay.h), so the listing says what
// a run will see: offsets and bytes are the file's own (CRs that the loader drops
// included), the events those of the data that is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zephyra {

enum class ListingKind : std::uint8_t {
    character,     // a character no command answers
    command,       // a command letter: a tool, home or auto-draw
    digit,         // a digit of a count
    escape,        // Esc: cancels a shape, ends joined lines
    enter,         // Enter (^x): finishes a shape
    direction,     // a cursor key, or a movement that moves nothing
    function_key,  // F1..F10 and their Shift, Ctrl and Alt planes
    key,           // any other extended key
    button,        // a mouse button
    position,      // a recorded position (^~)
    end,           // the end of the replay
    warning,
};

struct ListingLine {
    ListingKind kind = ListingKind::character;
    std::size_t offset = 0;  // in the file
    std::string bytes;       // the file's bytes of the code, dropped CRs included
    std::string name;        // short name: "R", "5", "right", "F2", "left", "cr_dropped"...
    std::string text;        // what it is, in words
    std::uint8_t code = 0;   // the character or scan code (character, digit, key kinds)
    std::int16_t x = 0;      // a position's x and y
    std::int16_t y = 0;
};

// The listing of a file whose first bytes (at most the loader's read limit) are
// `file`; `file_goes_on` tells that the file had more than that.
std::vector<ListingLine> list_replay(std::span<const std::uint8_t> file, bool file_goes_on);

// The name of a listing kind, as the JSON listing gives it.
std::string_view listing_kind_name(ListingKind kind);

// Bytes as a listing shows them: printable ASCII as itself, backslash doubled,
// \n \r \t, and \xHH for any other byte.
std::string escaped_bytes(std::string_view bytes);

// One line of the text listing, without its newline.
std::string listing_text_line(const ListingLine& line);

// The text listing's heading line, without its newline.
std::string listing_heading();

}  // namespace zephyra

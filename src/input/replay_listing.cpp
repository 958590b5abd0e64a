// SPDX-License-Identifier: GPL-2.0-or-later
// The listing walks the file twice, as a run does: first the loader's text rules
// (which bytes become data, where the data ends), keeping each data byte's offset
// in the file; then the decoder's codes over that data, one event at a time,
// reading follow-up bytes past the data's end as the zero fill the loader leaves
// there. Warnings are placed at the offset they concern, among the events.
#include "input/replay_listing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "input/replay.h"
#include "shared/key_codes.h"
#include "shared/number_text.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

// Width the escaped bytes are padded to. Longer bytes are not cut, so they push the event text to
// the right.
constexpr std::size_t BYTES_COLUMN = 12;
// Width the offset is right-aligned in; larger offsets simply widen the line.
constexpr std::size_t OFFSET_COLUMN = 7;

// The data a run sees, and where each byte of it stands in the file.
struct Data {
    // The bytes the text rules keep, at most REPLAY_CAPACITY of them.
    std::vector<std::uint8_t> bytes;
    // offsets[i] is the file offset of bytes[i], and rises strictly with i; the gaps between
    // entries are dropped CRs.
    std::vector<std::size_t> offsets;
    // This is not where reading stopped: CRs after the last data byte and everything from a Ctrl-Z
    // on lie beyond it.
    std::size_t end_offset = 0;  // just past the last data byte
};

// The singular is used only for exactly one.
std::string bytes_count(std::size_t n) { return with_thousands(n) + (n == 1 ? " byte" : " bytes"); }

// Eight chars hold "0xFF" and its terminator with room to spare.
std::string hex_byte(std::uint8_t byte) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(byte));
    return text.data();
}

// A warning line fills only kind, offset, name and text; name is the short identifier, text the
// sentence shown.
ListingLine warning(std::size_t offset, std::string name, std::string text) {
    ListingLine line;
    line.kind = ListingKind::warning;
    line.offset = offset;
    line.name = std::move(name);
    line.text = std::move(text);
    return line;
}

// The loader's text rules over the bytes read, with the warnings they call for.
Data apply_text_rules(std::span<const std::uint8_t> file, bool file_goes_on,
                      std::vector<ListingLine>& warnings) {
    // Walks the bytes read in the way keep_replay_text does, recording the offsets it keeps and
    // appending its warnings to the caller's vector.
    Data data;
    std::size_t dropped = 0;
    std::size_t first_dropped = 0;
    std::size_t at = 0;
    // Set when the read stopped at the limit with more file after it, so the counts below cover
    // only what was read.
    const std::string and_the_rest = file_goes_on ? ", and the rest of the file," : "";
    // The capacity test comes before a byte is classified, so a Ctrl-Z after 32,000 kept bytes is
    // never seen, as in keep_replay_text. On exit `at` is the first byte not taken.
    for (; at < file.size() && data.bytes.size() < static_cast<std::size_t>(REPLAY_CAPACITY);
         ++at) {
        const TextRule rule = text_rule(file[at]);
        if (rule == TextRule::cut) {
            // Counts the bytes read after the Ctrl-Z: in a 10-byte read with Ctrl-Z at offset 3,
            // that is 6.
            warnings.push_back(warning(at, "ctrl_z_cut",
                                       "Ctrl-Z: the data ends here; the " +
                                           bytes_count(file.size() - at - 1) + " after it" +
                                           and_the_rest + " are ignored"));
            break;
        }
        if (rule == TextRule::drop) {
            // Only the first CR's offset is recorded; the one warning below covers them all.
            first_dropped = dropped == 0 ? at : first_dropped;
            ++dropped;
            continue;
        }
        data.bytes.push_back(file[at]);
        data.offsets.push_back(at);
    }
    const bool full = data.bytes.size() == static_cast<std::size_t>(REPLAY_CAPACITY);
    // Full, and something remains, either later in the bytes read or beyond the read limit.
    if (full && (at < file.size() || file_goes_on)) {
        warnings.push_back(warning(at, "beyond_32000",
                                   "the data is full at 32,000 bytes: the " +
                                       bytes_count(file.size() - at) + " from here" + and_the_rest +
                                       " are ignored"));
    } else if (!full && at == file.size() && file_goes_on) {
        // Every byte read was taken without a cut or a full buffer, yet the file goes on, so the
        // limit alone ended the data.
        warnings.push_back(warning(at, "read_limit",
                                   "only the first 16 MiB of the file are read; the rest is "
                                   "ignored"));
    }
    // CRs are counted only up to where the loop stopped, so none after a Ctrl-Z or a full buffer
    // are included.
    if (dropped > 0) {
        warnings.push_back(warning(first_dropped, "cr_dropped",
                                   with_thousands(dropped) +
                                       (dropped == 1 ? " CR byte" : " CR bytes") +
                                       " dropped, the first here"));
    }
    data.end_offset = data.offsets.empty() ? 0 : data.offsets.back() + 1;
    return data;
}

// code is the byte matched, name the short label for a line, text its description.
struct Named {
    std::uint8_t code;
    std::string_view name;
    std::string_view text;
};

// Looked up with the byte uppercased, so a lowercase letter is listed as its command, though the
// name keeps the case it was written in.
constexpr std::array<Named, 11> COMMANDS = {{
    {'A', "A", "auto-draw on or off"},
    {'B', "B", "box of the step size"},
    {'C', "C", "circle"},
    {'F', "F", "freehand"},
    {'H', "H", "home: the cursor to the centre"},
    {'L', "L", "line"},
    {'M', "M", "joined lines until Esc"},
    {'R', "R", "rectangle"},
    {'V', "V", "box centred where it began"},
    {'h', "h", "home: the cursor to the centre"},
    {'a', "a", "auto-draw on or off"},
}};

// Scan codes that follow '^'; Home, PgUp, End and PgDn stand for the four diagonals.
constexpr std::array<Named, 8> DIRECTIONS = {{
    {SCAN_UP, "up", "cursor up"},
    {SCAN_DOWN, "down", "cursor down"},
    {SCAN_LEFT, "left", "cursor left"},
    {SCAN_RIGHT, "right", "cursor right"},
    {SCAN_HOME, "up-left", "cursor up and left"},
    {SCAN_PGUP, "up-right", "cursor up and right"},
    {SCAN_END, "down-left", "cursor down and left"},
    {SCAN_PGDN, "down-right", "cursor down and right"},
}};

// Searched before function_key_name, so these keys get a description rather than just their name.
constexpr std::array<Named, 7> SETTING_KEYS = {{
    {SCAN_F2, "F2", "F2: next colour"},
    {SCAN_F3, "F3", "F3: cursor marker on or off"},
    {SCAN_F4, "F4", "F4: mouse cursor shape"},
    {SCAN_F7, "F7", "F7: rubber band on or off"},
    {SCAN_F8, "F8", "F8: tone on or off"},
    {SCAN_SHIFT_F1, "Shift-F1", "Shift-F1: scroll up"},
    {SCAN_SHIFT_F2, "Shift-F2", "Shift-F2: converge and mirror"},
}};

// Only extends the hex description of bytes outside the printable range.
constexpr std::array<Named, 5> CONTROL_CHARACTERS = {{
    {0x00, "NUL", "a zero byte"},
    {0x08, "Backspace", "Backspace"},
    {0x09, "Tab", "Tab"},
    {0x0A, "LF", "a line feed"},
    {0x7F, "DEL", "Delete"},
}};

// Linear search that returns the first entry with the code, or nullptr.
template <std::size_t N>
const Named* find_named(const std::array<Named, N>& table, std::uint8_t code) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [code](const Named& named) { return named.code == code; });
    return found == table.end() ? nullptr : &*found;
}

// The tests run in order, so a command letter is never listed as a plain character and NO_EVENT
// and space are caught before the printable range. The last four branches leave kind as
// ListingLine's default.
void describe_character(std::uint8_t c, ListingLine& line) {
    line.code = c;
    std::uint8_t upper = c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
    if (const Named* command = find_named(COMMANDS, upper)) {
        line.kind = ListingKind::command;
        line.name = std::string(1, static_cast<char>(c));
        line.text = "command " + line.name + ": " + std::string(command->text);
    } else if (c >= '0' && c <= '9') {
        line.kind = ListingKind::digit;
        line.name = std::string(1, static_cast<char>(c));
        line.text = "count digit " + line.name;
    } else if (c == KEY_ESC) {
        line.kind = ListingKind::escape;
        line.name = "Esc";
        line.text = "Esc: cancels a shape, ends joined lines";
    } else if (c == NO_EVENT) {
        line.name = "`";
        line.text = "no event (`): after a count digit it reads as 0";
    } else if (c == ' ') {
        line.name = "space";
        line.text = "space";
    } else if (c > ' ' && c < 0x7F) {
        line.name = std::string(1, static_cast<char>(c));
        line.text = "character " + line.name;
    } else {
        line.name = hex_byte(c);
        line.text = "character " + line.name;
        if (const Named* control = find_named(CONTROL_CHARACTERS, c)) {
            line.text += ", " + std::string(control->text);
        }
    }
}

// Each plane is ten consecutive scan codes from its first. Example: scan 0x56 lies in the plane
// from 0x54, giving 0x56 − 0x54 + 1 = 3, so "Shift-F3". An empty string means no plane holds the
// code.
std::string function_key_name(std::uint8_t scan) {
    struct Plane {
        std::uint8_t first;
        std::string_view prefix;
    };
    constexpr std::array<Plane, 4> planes = {{
        {SCAN_F1, ""},
        {0x54, "Shift-"},
        {0x5E, "Ctrl-"},
        {0x68, "Alt-"},
    }};
    for (const Plane& plane : planes) {
        if (scan >= plane.first && scan < plane.first + 10) {
            return std::string(plane.prefix) + "F" + std::to_string(scan - plane.first + 1);
        }
    }
    return "";
}

// Order matters: directions and setting keys first, then SCAN_POSITION and NO_EVENT ahead of
// function_key_name, because NO_EVENT lies in the Ctrl plane and would otherwise be listed as
// Ctrl-F3.
void describe_scan_code(std::uint8_t scan, ListingLine& line) {
    line.code = scan;
    if (const Named* direction = find_named(DIRECTIONS, scan)) {
        line.kind = ListingKind::direction;
        line.name = direction->name;
        line.text = direction->text;
    } else if (const Named* setting = find_named(SETTING_KEYS, scan)) {
        line.kind = ListingKind::function_key;
        line.name = setting->name;
        line.text = setting->text;
    } else if (scan == SCAN_POSITION || scan == NO_EVENT) {
        // NO_EVENT's code is also Ctrl-F3's scan code, but the program takes it
        // as a movement.
        line.kind = ListingKind::direction;
        line.name = "none";
        line.text = "movement that moves nothing (extended " + hex_byte(scan) + ")";
    } else if (const std::string name = function_key_name(scan); !name.empty()) {
        line.kind = ListingKind::function_key;
        line.name = name;
        line.text = name;
    } else if (scan == SCAN_BUTTON) {
        line.kind = ListingKind::button;
        line.name = "none";
        line.text = "button press with no button flag (the middle button)";
    } else {
        line.kind = ListingKind::key;
        line.name = hex_byte(scan);
        line.text = "extended key, scan code " + line.name;
    }
}

// A position line's value if the line is a number and nothing else: white
// space, a sign, at least one digit, white space.
std::optional<std::int32_t> whole_number(std::span<const std::uint8_t> text) {
    // Stricter than replay_line_number, which takes any leading number and ignores the rest:
    // "12ab" is read as 12 there but is nullopt here. Without a sign-less overflow risk: a line
    // holds at most 8 bytes, so the value stays within 99,999,999.
    const auto is_space = [](std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) {
        ++i;
    }
    // Checked before the sign is skipped, because `i` moves past it next.
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    const std::size_t digits_from = i;
    std::int32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    const bool has_digits = i > digits_from;
    while (i < text.size() && is_space(text[i])) {
        ++i;
    }
    // Examples: "  -5 " gives −5; "", "+" and "12x" give nullopt.
    if (!has_digits || i != text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Walks the data code by code, as next_replay_event does.
struct Decoder {
    // The raw bytes read, used only to show what was written for each event.
    std::span<const std::uint8_t> file;
    // A reference: the Data must outlive the Decoder, as list_replay's local does.
    const Data& data;
    // Index into data.bytes; take() can carry it past the end.
    std::size_t pos = 0;
    std::vector<ListingLine> warnings{};  // of the event being decoded

    // A follow-up byte; past the data it reads as the zero fill.
    std::uint8_t take() {
        // Mirrors the loader's zero-filled buffer. pos still advances, so offset_of and
        // written_bytes must cope with pos beyond the data.
        const std::uint8_t byte = pos < data.bytes.size() ? data.bytes[pos] : 0;
        ++pos;
        return byte;
    }

    std::size_t offset_of(std::size_t at) const {
        // Any index past the data maps to end_offset.
        return at < data.bytes.size() ? data.offsets[at] : data.end_offset;
    }

    // The file's bytes from data byte `from` to the last one before `to`.
    std::string written_bytes(std::size_t from, std::size_t to) const {
        // Follow-up bytes read from the zero fill add nothing to what is shown.
        to = std::min(to, data.bytes.size());
        if (from >= to) {
            return "";
        }
        const auto first = static_cast<std::ptrdiff_t>(data.offsets[from]);
        const auto last = static_cast<std::ptrdiff_t>(data.offsets[to - 1]);
        // Takes the file span from the first offset to the last, inclusive, so dropped CRs in
        // between are shown too: '^' at 4, CR at 5 and '~' at 6 give "^\r~".
        return std::string(file.begin() + first, file.begin() + last + 1);
    }

    void warn_about_line(std::string_view axis, std::size_t from, const PositionLine& line,
                         std::span<const std::uint8_t> text, std::int16_t value) {
        const std::string shown = "'" +
                                  escaped_bytes(std::string_view(
                                      reinterpret_cast<const char*>(text.data()), text.size())) +
                                  "'";
        const std::string named = "the position's " + std::string(axis) + " line " + shown;
        const std::string read_as = "; read as " + std::to_string(value);
        // A full line stops before its newline: the rest of the x line is read
        // as the y line, the rest of the y line as codes.
        if (line.length == POSITION_LINE_LIMIT && line.next < data.bytes.size()) {
            const std::string rest = axis == "x" ? "the y line" : "codes";
            warnings.push_back(warning(offset_of(from), "position_line_long",
                                       named + " has no newline within 8 bytes" + read_as +
                                           "; the rest of the line is read as " + rest));
        }
        // The value used is still replay_line_number's, from whatever number prefix the line has.
        const std::optional<std::int32_t> number = whole_number(text);
        if (!number) {
            warnings.push_back(warning(offset_of(from), "position_not_a_number",
                                       named + " is not a number" + read_as));
        } else if (*number != value) {
            // The line is a whole number, but wrapping it to 16 bits changed it: "40000" is read
            // as −25536.
            warnings.push_back(warning(offset_of(from), "position_wraps",
                                       named + " does not fit in 16 bits" + read_as));
        }
    }

    // Mirrors read_position_line in replay.cpp. A start past the data yields empty text, read as
    // 0.
    std::int16_t position_line(std::string_view axis) {
        const std::size_t from = pos;
        const PositionLine line = scan_position_line(data.bytes, from);
        pos = line.next;
        const auto text = std::span<const std::uint8_t>(data.bytes)
                              .subspan(std::min(from, data.bytes.size()), line.length);
        const std::int16_t value = replay_line_number(text);
        warn_about_line(axis, from, line, text, value);
        return value;
    }

    void decode_extended(ListingLine& line) {
        // Here '^' was the last data byte; pos is at least 1 because take() already consumed the
        // '^'.
        if (pos == data.bytes.size()) {
            warnings.push_back(warning(offset_of(pos - 1), "caret_at_end",
                                       "'^' is the last byte of the data: the byte after it "
                                       "reads as 0"));
        }
        const std::uint8_t code = take();
        switch (extended_code(code)) {
            case ExtendedCode::left_button:
                // The skipped byte is consumed, so it appears in the line's bytes as it does in
                // the run.
                take();
                line.kind = ListingKind::button;
                line.name = "left";
                line.text = "left button: finishes a shape, as Enter";
                break;
            case ExtendedCode::right_button:
                take();
                line.kind = ListingKind::button;
                line.name = "right";
                line.text = "right button: next colour";
                break;
            case ExtendedCode::both_buttons:
                line.kind = ListingKind::button;
                line.name = "both";
                line.text = "both buttons: Esc";
                break;
            case ExtendedCode::enter:
                line.kind = ListingKind::enter;
                line.name = "Enter";
                line.text = "Enter: finishes a shape";
                break;
            case ExtendedCode::position:
                line.kind = ListingKind::position;
                line.name = "position";
                line.x = position_line("x");
                line.y = position_line("y");
                line.text =
                    "position x " + std::to_string(line.x) + ", y " + std::to_string(line.y);
                break;
            // name and text are left for next() to set, as for the '%' byte.
            case ExtendedCode::end: line.kind = ListingKind::end; break;
            case ExtendedCode::scan_code: describe_scan_code(code, line); break;
        }
    }

    // Lists one event, then its warnings; false after the end of the replay.
    bool next(std::vector<ListingLine>& lines) {
        // start fixes both the line's offset and the first byte shown for it.
        const std::size_t start = pos;
        ListingLine line;
        line.offset = offset_of(start);
        warnings.clear();
        // Reached at the exact end of the data or past it after follow-up bytes from the zero
        // fill, as next_replay_event gives KEY_END_REPLAY once replay_pos reaches replay_length.
        if (pos >= data.bytes.size()) {
            line.kind = ListingKind::end;
            line.name = "end";
            line.text = "end of the data: the replay ends";
            lines.push_back(line);
            return false;
        }
        const std::uint8_t byte = take();
        if (byte == REPLAY_EXTENDED) {
            decode_extended(line);
        } else if (byte == KEY_END_REPLAY) {
            line.kind = ListingKind::end;
        } else {
            describe_character(byte, line);
        }
        // Covers the lead byte and every follow-up byte this event consumed.
        line.bytes = written_bytes(start, pos);
        const bool ended = line.kind == ListingKind::end;
        if (ended) {
            line.name = "end";
            line.text = "end of the replay";
            if (pos < data.bytes.size()) {
                // Counted in file offsets, so dropped CRs among the unplayed data are included.
                warnings.push_back(warning(offset_of(pos), "after_end",
                                           bytes_count(data.end_offset - offset_of(pos)) +
                                               " after the end are never played"));
            }
        }
        lines.push_back(line);
        // The event's own warnings go right after it; the stable sort in list_replay keeps that
        // order among equal offsets.
        lines.insert(lines.end(), warnings.begin(), warnings.end());
        return !ended;
    }
};

}  // namespace

// Every call to next() consumes at least one byte or ends the walk, so the loop terminates. The
// file-level warnings are appended after all events, then a stable sort by offset places each
// warning; at an equal offset, an event and its own warnings stay ahead of them.
std::vector<ListingLine> list_replay(std::span<const std::uint8_t> file, bool file_goes_on) {
    std::vector<ListingLine> file_warnings;
    const Data data = apply_text_rules(file, file_goes_on, file_warnings);
    std::vector<ListingLine> lines;
    Decoder decoder{file, data};
    while (decoder.next(lines)) {
    }
    lines.insert(lines.end(), file_warnings.begin(), file_warnings.end());
    std::stable_sort(lines.begin(), lines.end(), [](const ListingLine& a, const ListingLine& b) {
        return a.offset < b.offset;
    });
    return lines;
}

std::string_view listing_kind_name(ListingKind kind) {
    switch (kind) {
        case ListingKind::character: return "character";
        case ListingKind::command: return "command";
        case ListingKind::digit: return "digit";
        case ListingKind::escape: return "escape";
        case ListingKind::enter: return "enter";
        case ListingKind::direction: return "direction";
        case ListingKind::function_key: return "function_key";
        case ListingKind::key: return "key";
        case ListingKind::button: return "button";
        case ListingKind::position: return "position";
        case ListingKind::end: return "end";
        case ListingKind::warning: return "warning";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// Backslashes are doubled, so escaped output reads back unambiguously: CR LF shows as "\r\n", 0x1A
// as "\x1a". Hex here is lowercase, unlike hex_byte.
std::string escaped_bytes(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (byte) {
            case '\\': shown += "\\\\"; break;
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            case '\t': shown += "\\t"; break;
            default:
                if (byte >= 0x20 && byte < 0x7F) {
                    shown += c;
                } else {
                    std::array<char, 8> hex{};
                    std::snprintf(hex.data(), hex.size(), "\\x%02x", static_cast<unsigned>(byte));
                    shown += hex.data();
                }
        }
    }
    return shown;
}

std::string listing_heading() {
    std::string heading = "offset";
    // "offset" is 6 characters, so one space is inserted to right-align it in the 7-column field.
    heading.insert(0, OFFSET_COLUMN - heading.size(), ' ');
    heading += "  bytes";
    // "bytes" is 5 characters; the 7 spaces added pad the label to BYTES_COLUMN.
    heading.append(BYTES_COLUMN - 5, ' ');
    return heading + "  event";
}

std::string listing_text_line(const ListingLine& line) {
    std::string text = std::to_string(line.offset);
    if (text.size() < OFFSET_COLUMN) {
        text.insert(0, OFFSET_COLUMN - text.size(), ' ');
    }
    // Warnings leave the bytes column out; the warning text begins right after the offset.
    if (line.kind == ListingKind::warning) {
        return text + "  warning: " + line.text;
    }
    std::string bytes = escaped_bytes(line.bytes);
    if (bytes.size() < BYTES_COLUMN) {
        bytes.append(BYTES_COLUMN - bytes.size(), ' ');
    }
    return text + "  " + bytes + "  " + line.text;
}

}  // namespace zephyra

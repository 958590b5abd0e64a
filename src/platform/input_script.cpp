// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/input_script.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/mouse_driver.h"
#include "platform/platform_state.h"
#include "shared/printable.h"

namespace zephyra {

namespace {

struct NamedKey {
    std::string_view name;
    KeyPress key;
};

// Text keys carry their character with scan code 0, and cursor keys carry a scan code with
// character 0; the names match regardless of case.
constexpr std::array<NamedKey, 13> NAMED_KEYS = {{
    {"space", {' ', 0}},
    {"enter", {CHAR_ENTER, 0}},
    {"esc", {CHAR_ESC, 0}},
    {"backspace", {CHAR_BACKSPACE, 0}},
    {"tab", {CHAR_TAB, 0}},
    {"up", {0, SCAN_UP}},
    {"down", {0, SCAN_DOWN}},
    {"left", {0, SCAN_LEFT}},
    {"right", {0, SCAN_RIGHT}},
    {"home", {0, SCAN_HOME}},
    {"end", {0, SCAN_END}},
    {"pgup", {0, SCAN_PGUP}},
    {"pgdn", {0, SCAN_PGDN}},
}};

// Lowers ASCII letters only, independent of the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The whole text must be one number: "12x" stops before 'x' and fails, a '+' or a blank is
// rejected, and so is an overflow, which from_chars reports as out of range; unsigned types also
// reject a minus sign.
template <typename Number>
std::optional<Number> parse_number(std::string_view text, int base = 10) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint8_t> parse_hex_byte(std::string_view text) {
    // Takes exactly two hex digits, in either case and without a "0x" prefix, so "41" gives 0x41
    // while "4" and "041" fail.
    if (text.size() != 2) {
        return std::nullopt;
    }
    return parse_number<std::uint8_t>(text, 16);
}

// F1..F10 as a scan code counted from `first`.
std::optional<std::uint8_t> parse_function_key(std::string_view name, std::uint8_t first) {
    if (name.size() < 2 || lower(name[0]) != 'f') {
        return std::nullopt;
    }
    const auto number = parse_number<int>(name.substr(1));
    // Checking name[1] rejects leading zeros such as "F01"; "F10" gives first + 9.
    if (!number || *number < 1 || *number > 10 || name[1] == '0') {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(first + *number - 1);
}

// Splits on spaces, tabs and carriage returns, so a CRLF line end leaves no '\r' on the last word,
// and runs of blanks yield no empty words.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Reads one entry from its words; returns the reason when it is malformed.
std::string parse_entry(const std::vector<std::string_view>& words, ScriptEntry& entry) {
    // The caller passes only non-empty word lists, so words[0] exists.
    const auto request = parse_number<std::uint64_t>(words[0]);
    if (!request || *request == 0) {
        return "the request number must be a decimal number of at least 1";
    }
    entry.request = *request;
    if (words.size() < 2) {
        return "expected 'key KEY' or 'mouse X Y BUTTONS' after the request number";
    }
    // The words "key" and "mouse" are compared case-sensitively, unlike the key names.
    if (words[1] == "key") {
        if (words.size() != 3) {
            return "expected one key name after 'key'";
        }
        const auto key = parse_key_name(words[2]);
        if (!key) {
            return "unknown key '" + printable(words[2]) + "'";
        }
        entry.key = *key;
        return {};
    }
    if (words[1] == "mouse") {
        if (words.size() != 5) {
            return "expected 'mouse X Y BUTTONS'";
        }
        // Positions may be negative. The position is checked before the buttons, so a line where
        // both are bad reports the position.
        const auto x = parse_number<std::int32_t>(words[2]);
        const auto y = parse_number<std::int32_t>(words[3]);
        const auto buttons = parse_number<std::uint16_t>(words[4]);
        if (!x || !y) {
            return "mouse position must be two whole numbers";
        }
        if (!buttons || *buttons > 7) {
            return "mouse buttons must be a number from 0 to 7";
        }
        entry.is_mouse = true;
        entry.mouse_x = *x;
        entry.mouse_y = *y;
        entry.buttons = *buttons;
        return {};
    }
    return "unknown entry '" + printable(words[1]) + "' (expected 'key' or 'mouse')";
}

void apply_entry(const ScriptEntry& entry) {
    // A key entry goes into the type-ahead buffer, which drops it with a beep when the buffer is
    // full.
    if (entry.is_mouse) {
        move_pointer_to(entry.mouse_x, entry.mouse_y);
        set_mouse_buttons(entry.buttons);
    } else {
        push_key(entry.key);
    }
}

}  // namespace

std::optional<KeyPress> parse_key_name(std::string_view name) {
    // A single printable non-blank character stands for itself; a space has to be written "space"
    // because words are split on blanks.
    if (name.size() == 1 && name[0] >= 0x21 && name[0] <= 0x7E) {
        return KeyPress{static_cast<std::uint8_t>(name[0]), 0};
    }
    // The order of the tests matters: a lone "F" is the character F, while "f1" reaches the
    // function-key test.
    for (const NamedKey& named : NAMED_KEYS) {
        if (equals_ignoring_case(name, named.name)) {
            return named.key;
        }
    }
    if (const auto scan = parse_function_key(name, SCAN_F1)) {
        return KeyPress{0, *scan};
    }
    constexpr std::string_view shift = "shift-";
    // The length test keeps a bare "shift-" out; "Shift-F2" gives SCAN_SHIFT_F1 + 1.
    if (name.size() > shift.size() && equals_ignoring_case(name.substr(0, shift.size()), shift)) {
        if (const auto scan = parse_function_key(name.substr(shift.size()), SCAN_SHIFT_F1)) {
            return KeyPress{0, *scan};
        }
    }
    // The "char:" and "scan:" prefixes are case-sensitive; "char:41" gives character 0x41 with
    // scan code 0.
    if (name.starts_with("char:")) {
        if (const auto byte = parse_hex_byte(name.substr(5))) {
            return KeyPress{*byte, 0};
        }
    }
    if (name.starts_with("scan:")) {
        if (const auto byte = parse_hex_byte(name.substr(5))) {
            return KeyPress{0, *byte};
        }
    }
    return std::nullopt;
}

ScriptParse parse_input_script(std::string_view text) {
    // The parse is all or nothing: the first bad line clears every entry collected so far and
    // leaves only the error.
    ScriptParse result;
    // Some editors open a UTF-8 file with a byte-order mark; it is no entry.
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    std::size_t line_number = 0;
    std::uint64_t last_request = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // A last line without a newline is still read, and a final newline ends the loop without
        // adding an empty line.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        const auto words = split_words(line);
        // Only a first word starting with '#' makes a comment; a '#' later in a line is an
        // ordinary word.
        if (words.empty() || words[0].starts_with('#')) {
            continue;
        }
        ScriptEntry entry;
        std::string reason = parse_entry(words, entry);
        // Equal numbers are allowed and form a group: 5, 5, 7 parses, while 7 followed by 5 fails
        // with "5 after 7".
        if (reason.empty() && entry.request < last_request) {
            reason = "request numbers must not decrease (" + std::to_string(entry.request) +
                     " after " + std::to_string(last_request) + ")";
        }
        if (!reason.empty()) {
            result.entries.clear();
            result.error = "line " + std::to_string(line_number) + ": " + reason;
            return result;
        }
        last_request = entry.request;
        result.entries.push_back(entry);
    }
    return result;
}

void install_input_script(std::span<const ScriptEntry> entries) {
    // Only the span is kept, not a copy; resetting the index makes applying start at the first
    // entry.
    platform.script = entries;
    platform.next_script_entry = 0;
}

void apply_script_entries_due(std::uint64_t request) {
    // Relies on the entries being in non-decreasing order, so the loop stops at the first entry
    // not yet due; the advancing index applies each entry once. With entries at 2, 2 and 5 and
    // request 3, both 2s are applied and 5 waits.
    while (platform.next_script_entry < platform.script.size() &&
           platform.script[platform.next_script_entry].request <= request) {
        apply_entry(platform.script[platform.next_script_entry++]);
    }
}

bool apply_next_script_group() {
    if (platform.next_script_entry >= platform.script.size()) {
        return false;
    }
    // Applies all entries sharing the next pending request number, whatever the count is; if that
    // number is 40 while the count is 12, they are applied now, and at call 40 there is nothing
    // left to apply.
    apply_script_entries_due(platform.script[platform.next_script_entry].request);
    return true;
}

}  // namespace zephyra

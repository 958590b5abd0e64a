// SPDX-License-Identifier: GPL-2.0-or-later
// Input scripts: the key names a script may use and every way a line can be
// refused, each case named.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_script.h"
#include "shared/key_codes.h"

namespace zephyra {
namespace {

// One case: the name handed to parse_key_name and the KeyPress it must give, or nullopt where the
// name is refused.
struct KeyCase {
    const char* name;
    std::optional<KeyPress> expected;
};

// A plain key sets only the character and an extended key only the scan code.
KeyPress character(std::uint8_t c) { return KeyPress{c, 0}; }
KeyPress scan(std::uint8_t code) { return KeyPress{0, code}; }

// Names are read without regard to case (ENTER, esc, PgUp), but a single character stands for
// itself, so Z stays 'Z'. char: and scan: take exactly two hex digits. F-keys run 1 to 10 with no
// leading zero. A bare "shift-", two letters, a lone space and "spacebar" are refused.
TEST(InputScript, KeyNames) {
    std::vector<KeyCase> cases = {
        {"a", character('a')},
        {"Z", character('Z')},
        {"!", character('!')},
        {"~", character('~')},
        {"space", character(' ')},
        {"ENTER", character(CHAR_ENTER)},
        {"esc", character(CHAR_ESC)},
        {"backspace", character(CHAR_BACKSPACE)},
        {"tab", character(CHAR_TAB)},
        {"up", scan(SCAN_UP)},
        {"down", scan(SCAN_DOWN)},
        {"left", scan(SCAN_LEFT)},
        {"right", scan(SCAN_RIGHT)},
        {"home", scan(SCAN_HOME)},
        {"end", scan(SCAN_END)},
        {"PgUp", scan(SCAN_PGUP)},
        {"pgdn", scan(SCAN_PGDN)},
        {"char:41", character('A')},
        {"char:03", character(CHAR_CTRL_C)},
        {"scan:3b", scan(SCAN_F1)},
        {"F0", std::nullopt},
        {"F11", std::nullopt},
        {"F01", std::nullopt},
        {"shift-F0", std::nullopt},
        {"shift-F11", std::nullopt},
        {"shift-", std::nullopt},
        {"char:4", std::nullopt},
        {"char:zz", std::nullopt},
        {"scan:123", std::nullopt},
        {"ab", std::nullopt},
        {" ", std::nullopt},
        {"spacebar", std::nullopt},
    };
    // F1..F10 and shift-F1..shift-F10 run through their scan codes in order.
    static const std::vector<std::string> names = [] {
        // Kept in a static vector because KeyCase holds only a const char*, which must stay valid
        // while the cases are read.
        std::vector<std::string> all;
        for (int n = 1; n <= 10; ++n) {
            all.push_back("F" + std::to_string(n));
            all.push_back("shift-f" + std::to_string(n));
        }
        return all;
    }();
    for (int n = 1; n <= 10; ++n) {
        // The names alternate. For n = 3, i = 4 is "F3" and i + 1 = 5 is "shift-f3", expected at
        // SCAN_F1 + 2 and SCAN_SHIFT_F1 + 2.
        const auto i = static_cast<std::size_t>(2 * (n - 1));
        cases.push_back({names[i].c_str(), scan(static_cast<std::uint8_t>(SCAN_F1 + n - 1))});
        cases.push_back(
            {names[i + 1].c_str(), scan(static_cast<std::uint8_t>(SCAN_SHIFT_F1 + n - 1))});
    }
    for (const KeyCase& c : cases) {
        const std::optional<KeyPress> key = parse_key_name(c.name);
        // ASSERT stops before expected is dereferenced when only one side has a value.
        ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.name;
        if (key) {
            EXPECT_EQ(key->character, c.expected->character) << c.name;
            EXPECT_EQ(key->scan_code, c.expected->scan_code) << c.name;
        }
    }
}

TEST(InputScript, ReadsEntriesSkippingBlanksAndComments) {
    // Comments and blank lines give no entry, indented or not. A line may end in \r\n, fields may
    // be split by a tab, and the last line needs no newline. Mouse positions are kept as given, -5
    // and 700 alike, and two entries may share request 3.
    const ScriptParse parsed =
        parse_input_script("# a comment\n\n  3 key a\r\n3\tmouse -5 700 3\n  # indented\n9 key F2");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.entries.size(), 3u);
    EXPECT_EQ(parsed.entries[0].request, 3u);
    EXPECT_EQ(parsed.entries[0].key.character, 'a');
    EXPECT_TRUE(parsed.entries[1].is_mouse);
    EXPECT_EQ(parsed.entries[1].mouse_x, -5);
    EXPECT_EQ(parsed.entries[1].mouse_y, 700);
    EXPECT_EQ(parsed.entries[1].buttons, 3);
    EXPECT_EQ(parsed.entries[2].request, 9u);
    EXPECT_EQ(parsed.entries[2].key.scan_code, SCAN_F2);
}

// Some editors begin a UTF-8 file with a byte-order mark: it is skipped there,
// and only there.
TEST(InputScript, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    struct Case {
        const char* name;
        const char* script;
        std::size_t entries;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"before an entry",
         "\xEF\xBB\xBF"
         "1 key a\n2 key b\n",
         2, ""},
        {"before a comment", "\xEF\xBB\xBF# keys\n1 key a\n", 1, ""},
        {"later in the file",
         "1 key a\n\xEF\xBB\xBF"
         "2 key b\n",
         0, "line 2: the request number must be a decimal number of at least 1"},
    };
    for (const Case& c : cases) {
        const ScriptParse parsed = parse_input_script(c.script);
        EXPECT_EQ(parsed.error, c.error) << c.name;
        EXPECT_EQ(parsed.entries.size(), c.entries) << c.name;
    }
}

// Each script is refused with "line N: reason" and no entries at all, even when earlier lines were
// fine ("1 key a\n7"). Comment lines count toward N. ESC, NUL and a lone 0x9b show as \xHH in the
// message, while valid UTF-8 shows as it is. The NUL case passes its length, 10, so the bytes
// after the NUL are kept.
TEST(InputScript, RefusedLinesAreNamedWithTheirReason) {
    struct Case {
        std::string_view script;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"0 key a", "line 1: the request number must be a decimal number of at least 1"},
        {"x key a", "line 1: the request number must be a decimal number of at least 1"},
        {"-1 key a", "line 1: the request number must be a decimal number of at least 1"},
        {"1 key a\n7",
         "line 2: expected 'key KEY' or 'mouse X Y BUTTONS' after the request number"},
        {"1 key", "line 1: expected one key name after 'key'"},
        {"1 key a b", "line 1: expected one key name after 'key'"},
        {"1 key nosuchkey", "line 1: unknown key 'nosuchkey'"},
        {"1 mouse 1 2", "line 1: expected 'mouse X Y BUTTONS'"},
        {"1 mouse 1 2 3 4", "line 1: expected 'mouse X Y BUTTONS'"},
        {"1 mouse a 2 0", "line 1: mouse position must be two whole numbers"},
        {"1 mouse 1 2.5 0", "line 1: mouse position must be two whole numbers"},
        {"1 mouse 1 2 8", "line 1: mouse buttons must be a number from 0 to 7"},
        {"1 mouse 1 2 -1", "line 1: mouse buttons must be a number from 0 to 7"},
        {"1 click 1 2", "line 1: unknown entry 'click' (expected 'key' or 'mouse')"},
        // What a terminal would obey or cut short is shown as bytes.
        {"1 key \x1b[31mred", "line 1: unknown key '\\x1b[31mred'"},
        {std::string_view("1 key a\0b\n", 10), "line 1: unknown key 'a\\x00b'"},
        {"1 \x9b"
         "2J 1 2",
         "line 1: unknown entry '\\x9b2J' (expected 'key' or 'mouse')"},
        {"1 key \xc3\xa9t\xc3\xa9", "line 1: unknown key '\xc3\xa9t\xc3\xa9'"},
        {"# fine\n2 key a\n1 key b", "line 3: request numbers must not decrease (1 after 2)"},
    };
    for (const Case& c : cases) {
        const ScriptParse parsed = parse_input_script(c.script);
        EXPECT_EQ(parsed.error, c.error) << c.script;
        EXPECT_TRUE(parsed.entries.empty()) << c.script;
    }
}

}  // namespace
}  // namespace zephyra

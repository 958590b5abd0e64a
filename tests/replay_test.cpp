// SPDX-License-Identifier: GPL-2.0-or-later
// Loading replay files under the text rules, and decoding their codes.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "input/replay.h"
#include "shared/program_state.h"
#include "test_support.h"

namespace zephyra {
namespace {

class Replay : public ::testing::Test {
protected:
    void SetUp() override { test::reset_world(); }
};

struct Event {
    int key;
    int extended;
    int buttons;  // 1 left, 2 right, 3 both
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.key << ", " << e.extended << ", " << e.buttons << "}";
}

Event current_event() {
    const int buttons = state.left_button ? 1 : state.right_button ? 2 : state.both_buttons ? 3 : 0;
    return {event_code(), state.extended_key, buttons};
}

// Decodes until the replay ends; returns every event, the ending one included.
std::vector<Event> decode_all(const std::string& bytes) {
    test::use_replay(bytes);
    std::vector<Event> events;
    while (state.replay_active != 0 && events.size() < 100) {
        next_replay_event();
        events.push_back(current_event());
    }
    return events;
}

TEST_F(Replay, DecodesEveryKindOfCode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Event> events;
    };
    const std::vector<Case> cases = {
        {"empty", "", {{' ', 0, 0}}},
        {"plain character", "r", {{'r', 0, 0}, {' ', 0, 0}}},
        {"percent ends", "a%b", {{'a', 0, 0}, {' ', 0, 0}}},
        {"left button skips a byte", "^L%z", {{' ', 1, 1}, {'z', 0, 0}, {' ', 0, 0}}},
        {"right button skips a byte", "^R^q", {{' ', 1, 2}, {'q', 0, 0}, {' ', 0, 0}}},
        {"both buttons skip nothing", "^[\n", {{0x1B, 0, 3}, {0x0A, 0, 0}, {' ', 0, 0}}},
        {"enter", "^x", {{0x0D, 0, 0}, {' ', 0, 0}}},
        {"extended percent ends", "^%r", {{' ', 1, 0}}},
        {"scan codes", "^H^<^^", {{0x48, 1, 0}, {0x3C, 1, 0}, {0x5E, 1, 0}, {' ', 0, 0}}},
        {"codes are case-sensitive", "^l", {{'l', 1, 0}, {' ', 0, 0}}},
        {"back-quote is no event", "`", {{0x60, 0, 0}, {' ', 0, 0}}},
        {"final lone caret", "^", {{0, 1, 0}, {' ', 0, 0}}},
        {"final left button", "^L", {{' ', 1, 1}, {' ', 0, 0}}},
        {"high byte", "\xC8", {{0xC8, 0, 0}, {' ', 0, 0}}},
    };
    for (const Case& c : cases) {
        test::reset_world();
        EXPECT_EQ(decode_all(c.bytes), c.events) << c.name;
        EXPECT_EQ(state.replay_buffer, nullptr) << c.name << ": the buffer is released at the end";
    }
}

TEST_F(Replay, AbsolutePositions) {
    struct Case {
        std::string bytes;
        int x, y;
        int next_key;  // the event after the position
    };
    const std::vector<Case> cases = {
        {"^~-5\n250\n", -5, 250, ' '},
        {"^~65535\n65536\nq", -1, 0, 'q'},
        {"^~ +12\n\t-7\nq", 12, -7, 'q'},
        {"^~abc\n\nq", 0, 0, 'q'},
        {"^~1234567\n2\nq", 1234567 - 19 * 65536, 2, 'q'},
        // A line that reaches 8 bytes without a newline ends there; the newline
        // after it is then the whole of the next line.
        {"^~12345678\n9\nq", 12345678 - 188 * 65536, 0, '9'},
        {"^~7\n3", 7, 3, ' '},
        {"^~7", 7, 0, ' '},
    };
    for (const Case& c : cases) {
        test::reset_world();
        test::use_replay(c.bytes);
        next_replay_event();
        EXPECT_EQ(current_event(), (Event{0, 1, 0})) << c.bytes;
        EXPECT_EQ(state.cursor_x, c.x) << c.bytes;
        EXPECT_EQ(state.cursor_y, c.y) << c.bytes;
        next_replay_event();
        EXPECT_EQ(event_code(), c.next_key) << c.bytes;
    }
}

TEST_F(Replay, LineNumbers) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0},
        {"-5", -5},
        {"+5", 5},
        {"  \t\v\f\r42", 42},
        {"32767", 32767},
        {"32768", -32768},
        {"65535", -1},
        {"65536", 0},
        {"-1x9", -1},
        {"- 5", 0},
        {"", 0},
        {"x1", 0},
        {"99999999", 99999999 % 65536 - 65536 * (99999999 % 65536 > 32767)},
    };
    for (const auto& [text, value] : cases) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        EXPECT_EQ(replay_line_number(bytes), value) << "'" << text << "'";
    }
}

TEST_F(Replay, FollowUpByteAtTheVeryEndReadsZero) {
    std::string full(REPLAY_CAPACITY - 1, 'q');
    full += '^';
    test::use_replay(full);
    state.replay_pos = REPLAY_CAPACITY - 1;
    next_replay_event();
    EXPECT_EQ(current_event(), (Event{0, 1, 0}));
    EXPECT_EQ(state.replay_pos, REPLAY_CAPACITY + 1);
    next_replay_event();
    EXPECT_EQ(state.replay_active, 0);
}

class ReplayFile : public Replay {
protected:
    // Loads `content` from a file; returns what the loader wrote on standard output.
    std::string load(const std::string& content, int expected_result = 1) {
        const std::string path = test::write_temp_file("replay.rep", content);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(load_replay(path.c_str()), expected_result);
        return ::testing::internal::GetCapturedStdout();
    }
    std::string loaded() const {
        return std::string(reinterpret_cast<const char*>(state.replay_buffer.get()),
                           static_cast<std::size_t>(state.replay_length));
    }
};

TEST_F(ReplayFile, TextRules) {
    struct Case {
        const char* name;
        std::string content;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"every CR dropped", "a\r\nb\rc\r", "a\nbc"},
        {"Ctrl-Z ends the data", std::string("ab\x1A", 3) + "cd", "ab"},
        {"CR before Ctrl-Z", std::string("\r\r\x1A\r", 4), ""},
        {"nul bytes kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"first 32000 kept", std::string(40000, 'x'), std::string(32000, 'x')},
        {"32000 after dropping CR",
         std::string(20000, 'y') + std::string(30000, '\r') + std::string(20000, 'z'),
         std::string(20000, 'y') + std::string(12000, 'z')},
    };
    for (const Case& c : cases) {
        test::reset_world();
        EXPECT_EQ(load(c.content), "") << c.name;
        EXPECT_EQ(loaded(), c.data) << c.name;
        EXPECT_EQ(state.replay_active, 1) << c.name;
        EXPECT_EQ(state.replay_pos, 0) << c.name;
        EXPECT_EQ(state.replay_buffer[static_cast<std::size_t>(state.replay_length)], 0) << c.name;
    }
}

TEST_F(ReplayFile, UnopenablePathsAreReported) {
    const std::string directory = test::write_temp_file("dir-marker", "");
    for (const std::string& path :
         {std::string("/nonexistent/replay.rep"), directory.substr(0, directory.rfind('/'))}) {
        test::reset_world();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(load_replay(path.c_str()), 0) << path;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nUnable to open file\n\n") << path;
        EXPECT_EQ(state.replay_active, 0);
        EXPECT_EQ(state.replay_buffer, nullptr);
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What the window says of a replay before it plays it: an empty file has
// nothing to play; a file without a single command draws nothing; a replay, or
// a file that cannot be read (said elsewhere), gets no such word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay_notes.h"

namespace zephyra {
namespace {

ReplayBytes bytes_of(const std::string& text) {
    ReplayBytes bytes;
    bytes.readable = true;
    bytes.kept.assign(text.begin(), text.end());
    return bytes;
}

TEST(ReplayNotes, EmptyFilesAndFilesWithoutCommandsAreNamed) {
    struct Case {
        const char* name;
        ReplayBytes bytes;
        const char* empty;
        const char* no_command;
    };
    const std::vector<Case> cases = {
        {"empty", bytes_of(""), "'x.rep' is empty: there is nothing to play", ""},
        {"digits, spaces and punctuation", bytes_of("12 34, 56!?\n"), "",
         "'x.rep' holds no command: it draws nothing"},
        {"a replay", bytes_of("F2R5"), "", ""},
        {"a text with a command letter in it", bytes_of("hello"), "", ""},
        {"not readable", ReplayBytes{}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(empty_replay_note(c.bytes, "x.rep"), c.empty) << c.name;
        EXPECT_EQ(no_command_note(c.bytes, "x.rep"), c.no_command) << c.name;
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's folders read from user-dirs.dirs as its rules write them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "outputs/user_dirs.h"

namespace zephyra {
namespace {

// Each case reads the key XDG_PICTURES_DIR with "/home/a" as the home folder and expects either a
// path or nothing. The accepted forms are $HOME expansion, whole paths, backslash escapes and the
// last matching line. Rejected are the home folder itself, relative paths, other variables,
// unquoted or unclosed values, commented lines and longer key names.
TEST(UserDirs, ReadsAFolderAsTheRulesWriteIt) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"under the home folder", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/a/Pictures"},
        {"a whole path", "XDG_PICTURES_DIR=\"/data/shots\"", "/data/shots"},
        {"comments and other folders around it",
         "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "  XDG_PICTURES_DIR=\"$HOME/Bilder\"  \r\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
         "/home/a/Bilder"},
        {"escaped characters", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/a/My \"Pics\""},
        {"the last line for the key wins",
         "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"", "/home/a/New"},
        {"the home folder itself: turned off", "XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt},
        {"a relative path", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
        {"another variable", "XDG_PICTURES_DIR=\"$USER/Pictures\"", std::nullopt},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
        {"unclosed quote", "XDG_PICTURES_DIR=\"$HOME/Pictures", std::nullopt},
        {"a commented-out line", "#XDG_PICTURES_DIR=\"$HOME/Pictures\"", std::nullopt},
        {"a longer key", "XDG_PICTURES_DIR_OLD=\"$HOME/Pictures\"", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = user_dir_in(c.text, "XDG_PICTURES_DIR", "/home/a");
        // Compares presence first and stops the test on a mismatch, so the expected value is only
        // read when both sides have one.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->string(), *c.expected) << c.name;
        }
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// How messages show a file's name: an ordinary one in single quotes as it always
// was (a quote in it too: messages people and tests read stay as they were); one
// with a newline, a control byte (an escape sequence) or bytes that are
// not UTF-8 in the shell's $'...' form, which the terminal shows rather than
// obeys and which a shell reads back as the very same name. Every message of the
// program that names a file shows it so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/printable.h"
#include "test_support.h"

namespace zephyra {
namespace {

// What bash makes of `quoted` as a word: the bytes of the name it stands for.
std::string read_back_by_bash(const std::string& quoted) {
    const std::string script = test::write_temp_file("read-back.sh", "printf %s " + quoted);
    const std::string out = test::temp_dir() + "/read-back.out";
    const std::string command = "bash '" + script + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << quoted;
    return test::read_file(out);
}

TEST(NamesInMessages, OrdinaryNamesAreQuotedAndOthersEscapedAsTheShellReadsThem) {
    struct Case {
        const char* name;
        std::string file;
        std::string quoted;
        std::string alone;  // standing on its own (a title, a list)
    };
    const std::vector<Case> cases = {
        {"ordinary", "out.png", "'out.png'", "out.png"},
        {"a space and UTF-8", "my d\xc3\xa9mo.rep", "'my d\xc3\xa9mo.rep'", "my d\xc3\xa9mo.rep"},
        {"a quote, as it always showed", "it's.png", "'it's.png'", "it's.png"},
        {"empty", "", "''", ""},
        {"a newline", "two\nlines.png", "$'two\\nlines.png'", "$'two\\nlines.png'"},
        {"an escape sequence", "\x1b[31mred.png", "$'\\x1b[31mred.png'", "$'\\x1b[31mred.png'"},
        {"tab and CR", "a\tb\r.png", "$'a\\tb\\r.png'", "$'a\\tb\\r.png'"},
        {"a quote and a backslash beside a control byte", "it's\\\x01", "$'it\\'s\\\\\\x01'",
         "$'it\\'s\\\\\\x01'"},
        {"not UTF-8", "\xff\xfe.rep", "$'\\xff\\xfe.rep'", "$'\\xff\\xfe.rep'"},
        {"a C1 control in UTF-8",
         "a\xc2\x9b"
         "2J",
         "$'a\\xc2\\x9b2J'", "$'a\\xc2\\x9b2J'"},
        {"DEL", "a\x7f", "$'a\\x7f'", "$'a\\x7f'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoted_name(c.file), c.quoted) << c.name;
        EXPECT_EQ(shown_name(c.file), c.alone) << c.name;
        if (c.quoted.starts_with("$'")) {
            EXPECT_EQ(read_back_by_bash(c.quoted), c.file) << c.name << ": bash reads it back";
        }
    }
}

// Each message that names a file, from the program itself, with a name that
// would otherwise move the terminal's cursor and change its colours.
TEST(NamesInMessages, EveryMessageShowsTheNameEscaped) {
    const std::string folder = test::fresh_folder("odd-names");
    const std::string odd = folder + "/odd\n\x1b[1m";
    const std::string shown = "$'" + folder + "/odd\\n\\x1b[1m";
    const std::string replay = test::file_in(folder, "r.rep", "F^M^M");
    const std::string existing = test::file_in(folder, "odd\n\x1b[1m.rep", "keep me");
    const std::string bad_script = test::file_in(folder, "odd\n\x1b[1m.script", "1 key nosuch\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
        int status;
    };
    const std::vector<Case> cases = {
        {"an output that cannot be written",
         {"--png", odd + "/none.png", replay},
         "zephyra: cannot write " + shown + "/none.png': No such file or directory\n",
         1},
        {"an export that cannot be written",
         {"--export", odd + "/none.gif", replay},
         "zephyra: cannot write " + shown + "/none.gif': No such file or directory\n",
         1},
        {"a recording that would replace a file",
         {"--record", existing},
         "zephyra: " + shown + ".rep' exists; --force replaces it\n",
         1},
        {"a recording of nothing",
         {"--record", existing, "--force", "--max-events", "0"},
         "zephyra: nothing was recorded; " + shown + ".rep' is left as it was\n",
         0},
        {"an input script that is missing",
         {"--input", odd + ".none", replay},
         "zephyra: cannot read input script " + shown + ".none'\n",
         2},
        {"an input script with a bad line",
         {"--input", bad_script, replay},
         "zephyra: input script " + shown + ".script', line 1: unknown key 'nosuch'\n",
         2},
        {"a replay to list that is missing",
         {"--decode", odd + ".none"},
         "zephyra: cannot read " + shown + ".none': No such file or directory\n",
         1},
        {"two outputs naming one file",
         {"--png", odd + ".out", "--trace", odd + ".out", replay},
         "zephyra: --trace " + shown + ".out' and --png " + shown +
             ".out' are the same file\nTry 'zephyra --help' for more information.\n",
         2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        if (arguments[0] != "--decode") {
            arguments.insert(arguments.begin(), "--headless");
        }
        const auto result = test::run_zephyra(arguments);
        EXPECT_EQ(result.err, c.message) << c.name;
        EXPECT_EQ(result.exit_status, c.status) << c.name;
    }
    EXPECT_EQ(test::read_file(existing), "keep me");
}

}  // namespace
}  // namespace zephyra

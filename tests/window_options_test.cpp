// SPDX-License-Identifier: GPL-2.0-or-later
// The window's command-line options, and screenshots that never replace a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "backends/window/window_screenshot.h"
#include "host/host_settings.h"
#include "platform/adapter_memory.h"
#include "test_support.h"

namespace zephyra {
namespace {

// Forwards to parse_command_line, so that each case can pass a braced list of arguments.
CommandLine parse(std::vector<std::string_view> arguments) { return parse_command_line(arguments); }

// Each expected setting starts from a default HostSettings and changes only the fields its options
// should set. All seven window fields are then compared, so an option that also changed an
// unrelated field fails its row. The cases use both "--name value" and "--name=value", and place
// options before and after the replay path.
TEST(WindowOptions, SetTheWindowBackEnd) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        HostSettings expected;
    };
    // A default-constructed HostSettings is what an argument list with no options must produce.
    HostSettings defaults;
    HostSettings sized = defaults;
    sized.window_width = 1024;
    sized.window_height = 768;
    HostSettings full = defaults;
    full.fullscreen = true;
    full.filter = ScaleFilter::nearest;
    HostSettings fast = defaults;
    // "--speed max" must land in the same field a number would, as PACE_MAX.
    fast.passes_per_second = PACE_MAX;
    HostSettings slow = defaults;
    slow.passes_per_second = 3;
    // --volume 0 and --mute are separate settings: both fields are expected to be set, and a
    // volume of 0 on its own does not count as muting.
    slow.volume_percent = 0;
    slow.mute = true;
    const std::vector<Case> cases = {
        {"defaults", {"a.rep"}, defaults},
        {"window size", {"--window", "1024x768", "a.rep"}, sized},
        {"fullscreen and nearest", {"--fullscreen", "--filter=nearest", "a.rep"}, full},
        {"full speed", {"a.rep", "--speed", "max"}, fast},
        {"slow, silent", {"--speed=3", "--volume", "0", "--mute", "a.rep"}, slow},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.arguments);
        // ASSERT: after a parse error the settings mean nothing and are not compared; the parser's
        // error text is printed to explain the failure.
        ASSERT_EQ(line.action, CommandAction::run) << c.name << ": " << line.error;
        const HostSettings& got = line.options.host;
        EXPECT_EQ(got.window_width, c.expected.window_width) << c.name;
        EXPECT_EQ(got.window_height, c.expected.window_height) << c.name;
        EXPECT_EQ(got.fullscreen, c.expected.fullscreen) << c.name;
        EXPECT_EQ(got.filter, c.expected.filter) << c.name;
        EXPECT_EQ(got.passes_per_second, c.expected.passes_per_second) << c.name;
        EXPECT_EQ(got.volume_percent, c.expected.volume_percent) << c.name;
        EXPECT_EQ(got.mute, c.expected.mute) << c.name;
        // In every case the only argument that is not an option is the replay path, wherever it
        // stands.
        EXPECT_EQ(line.options.replay_path, "a.rep") << c.name;
    }
}

// Each bad value must make the parse a usage_error with exactly this message, which names the
// option and its allowed range and quotes the value it got. The --window rows cover a width below
// the minimum, a missing height, a negative height, and sizes past the maximum. The last two rows
// show that flags refuse an "=value".
TEST(WindowOptions, RefuseBadValues) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--window", "639x480"},
         "--window needs WIDTHxHEIGHT from 640x480 to 16384x16384, not '639x480'"},
        {{"--window", "800"}, "--window needs WIDTHxHEIGHT from 640x480 to 16384x16384, not '800'"},
        {{"--window", "800x-600"},
         "--window needs WIDTHxHEIGHT from 640x480 to 16384x16384, not '800x-600'"},
        {{"--window", "65535x65535"},
         "--window needs WIDTHxHEIGHT from 640x480 to 16384x16384, not '65535x65535'"},
        {{"--window", "16385x1000"},
         "--window needs WIDTHxHEIGHT from 640x480 to 16384x16384, not '16385x1000'"},
        {{"--speed", "0"}, "--speed needs max or a number from 1 to 1000000, not '0'"},
        {{"--speed", "fast"}, "--speed needs max or a number from 1 to 1000000, not 'fast'"},
        {{"--volume", "101"}, "--volume needs a number from 0 to 100, not '101'"},
        {{"--filter", "linear"}, "--filter needs sharp or nearest, not 'linear'"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.arguments);
        // The expected message is streamed here, so a wrong action shows which case produced it.
        EXPECT_EQ(line.action, CommandAction::usage_error) << c.message;
        EXPECT_EQ(line.error, c.message);
    }
}

// Runs the whole program through test::run_zephyra. The bad --speed must end it with exit status 2
// and an empty standard output, and standard error must hold the option's message rather than an
// error about the missing replay file.
TEST(WindowOptions, BadValueEndsWithStatusTwoBeforeAnythingElse) {
    const auto result = test::run_zephyra({"--speed", "0", "missing.rep"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--speed needs max or a number"), std::string::npos) << result.err;
}

// Screenshots go into the desktop's pictures folder, or where there is none
// into the current folder, named after the replay and the pass, under the first
// free name.
TEST(WindowScreenshot, GoesToThePicturesFolderAndNeverReplacesAFile) {
    // Two fresh folders: a home that holds .config for user-dirs.dirs and a Bilder folder to name
    // as the pictures folder, and the folder made current, which is the fallback.
    const std::string home = test::fresh_folder("screenshot-home");
    const std::string here = test::fresh_folder("screenshot-here");
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/Bilder");
    // The working folder and HOME belong to the whole process, so both are saved here and put back
    // at the end of the test.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(here);
    const char* home_before = std::getenv("HOME");
    const std::string kept_home = home_before != nullptr ? home_before : "";
    setenv("HOME", home.c_str(), 1);
    // With XDG_CONFIG_HOME unset, user-dirs.dirs is looked for under $HOME/.config.
    unsetenv("XDG_CONFIG_HOME");
    test::reset_world();
    struct Case {
        const char* name;
        const char* user_dirs;  // nullptr: no user-dirs.dirs
        std::string folder;
    };
    // No file, a file that names the existing Bilder folder, and a file that names a Fotos folder
    // that does not exist. The first and third cases fall back to the current folder, and the
    // second shows that the $HOME written in the file is expanded.
    const std::vector<Case> cases = {
        {"no user-dirs.dirs", nullptr, here},
        {"a pictures folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"a pictures folder that is missing", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", here},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file, so each case sees only its own.
        std::filesystem::remove(home + "/.config/user-dirs.dirs");
        if (c.user_dirs != nullptr) {
            std::ofstream(home + "/.config/user-dirs.dirs") << c.user_dirs;
        }
        // Another file already holds the -2 name. The first save gets the plain name; the second
        // finds the plain and -2 names taken and goes on to -3.
        std::ofstream(c.folder + "/demo-pass-7-2.png") << "someone else's";
        for (const char* expected : {"demo-pass-7.png", "demo-pass-7-3.png"}) {
            std::string path;
            std::string reason;
            // save_screenshot reports through its out-parameters the path it chose and, on
            // failure, a reason.
            ASSERT_TRUE(save_screenshot("demo.rep", 7, path, reason)) << c.name << ": " << reason;
            EXPECT_EQ(std::filesystem::absolute(path), std::filesystem::path(c.folder) / expected)
                << c.name;
            // A PNG file starts with one signature byte followed by the letters "PNG", so this
            // checks that an image was really written.
            EXPECT_EQ(test::read_file(path).substr(1, 3), "PNG") << path;
        }
        // The file that was already there must keep its contents.
        EXPECT_EQ(test::read_file(c.folder + "/demo-pass-7-2.png"), "someone else's") << c.name;
        // The current folder serves both the first and the third case, so every file a case made
        // is removed before the next case starts.
        for (const char* name : {"demo-pass-7.png", "demo-pass-7-2.png", "demo-pass-7-3.png"}) {
            std::filesystem::remove(c.folder + "/" + name);
        }
    }
    std::filesystem::current_path(previous);
    setenv("HOME", kept_home.c_str(), 1);
}

// The name is the replay's file name without its last extension, then "-pass-" and the pass. A
// third argument of 1 adds nothing and 2 adds "-2". Only the last dot is dropped ("two.dots"), and
// an empty replay name becomes "zephyra".
TEST(WindowScreenshot, NamesTellTheReplayAndThePass) {
    EXPECT_EQ(screenshot_name("demo.rep", 1234, 1), "demo-pass-1234.png");
    EXPECT_EQ(screenshot_name("demo.rep", 0, 2), "demo-pass-0-2.png");
    EXPECT_EQ(screenshot_name("two.dots.rep", 5, 1), "two.dots-pass-5.png");
    EXPECT_EQ(screenshot_name("", 5, 1), "zephyra-pass-5.png");
}

}  // namespace
}  // namespace zephyra

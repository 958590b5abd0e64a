// SPDX-License-Identifier: GPL-2.0-or-later
// The window's command-line options, and screenshots that never replace a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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

CommandLine parse(std::vector<std::string_view> arguments) { return parse_command_line(arguments); }

TEST(WindowOptions, SetTheWindowBackEnd) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        HostSettings expected;
    };
    HostSettings defaults;
    HostSettings sized = defaults;
    sized.window_width = 1024;
    sized.window_height = 768;
    HostSettings full = defaults;
    full.fullscreen = true;
    full.filter = ScaleFilter::nearest;
    HostSettings fast = defaults;
    fast.passes_per_second = PACE_MAX;
    HostSettings slow = defaults;
    slow.passes_per_second = 3;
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
        ASSERT_EQ(line.action, CommandAction::run) << c.name << ": " << line.error;
        const HostSettings& got = line.options.host;
        EXPECT_EQ(got.window_width, c.expected.window_width) << c.name;
        EXPECT_EQ(got.window_height, c.expected.window_height) << c.name;
        EXPECT_EQ(got.fullscreen, c.expected.fullscreen) << c.name;
        EXPECT_EQ(got.filter, c.expected.filter) << c.name;
        EXPECT_EQ(got.passes_per_second, c.expected.passes_per_second) << c.name;
        EXPECT_EQ(got.volume_percent, c.expected.volume_percent) << c.name;
        EXPECT_EQ(got.mute, c.expected.mute) << c.name;
        EXPECT_EQ(line.options.replay_path, "a.rep") << c.name;
    }
}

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
        EXPECT_EQ(line.action, CommandAction::usage_error) << c.message;
        EXPECT_EQ(line.error, c.message);
    }
}

TEST(WindowOptions, BadValueEndsWithStatusTwoBeforeAnythingElse) {
    const auto result = test::run_zephyra({"--speed", "0", "missing.rep"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--speed needs max or a number"), std::string::npos) << result.err;
}

// Screenshots go into the current directory under the first free name.
TEST(WindowScreenshot, NeverReplacesAFile) {
    const auto directory =
        std::filesystem::path(test::write_temp_file("screenshot-marker", "")).parent_path();
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    test::reset_world();
    std::filesystem::remove("zephyra-0001.png");
    std::filesystem::remove("zephyra-0003.png");
    test::write_temp_file("zephyra-0002.png", "someone else's");
    struct Case {
        const char* expected;
    };
    const std::vector<Case> cases = {{"zephyra-0001.png"}, {"zephyra-0003.png"}};
    for (const Case& c : cases) {
        std::string name;
        std::string reason;
        ASSERT_TRUE(save_screenshot(name, reason)) << reason;
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(test::read_file(name).substr(1, 3), "PNG") << name;
    }
    EXPECT_EQ(test::read_file("zephyra-0002.png"), "someone else's");
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Whole runs through the command line: start-up messages, exit statuses and the
// files a run leaves behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <png.h>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "host/host.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "outputs/run_outputs.h"
#include "shell/run.h"
#include "test_support.h"

namespace zephyra {
namespace {

using test::run_zephyra;

std::string temp(const std::string& name, const std::string& content = "") {
    return test::write_temp_file(name, content);
}

std::string missing_output(const std::string& name) {
    const std::string path = temp(name);
    std::filesystem::remove(path);
    return path;
}

const std::string BANNER = "\nRun time version: Zephyra (c) 2026 the Zephyra developers\n";

TEST(Run, StartUpFailures) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"no display, no argument", {}, 1, "\nIBM Graphics display required!\n"},
        {"no display", {"x.rep"}, 1, "\nIBM Graphics display required!\n"},
        {"no argument", {"--headless"}, 1, BANNER + "\nRequires filename command line argument\n"},
        {"missing file",
         {"--headless", "/nonexistent.rep"},
         1,
         "\nUnable to open file\n\n\n Not able to open specified file\n"},
        {"directory",
         {"--headless", "/tmp"},
         1,
         "\nUnable to open file\n\n\n Not able to open specified file\n"},
    };
    for (const Case& c : cases) {
        const auto result = run_zephyra(c.arguments);
        EXPECT_EQ(result.exit_status, c.status) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
    }
}

TEST(Run, UsageErrorsComeFirst) {
    const std::string bad_script = temp("bad.script", "1 key a\n\n# fine\n2 mouse 1 2\n");
    const std::string falling = temp("falling.script", "2 key a\n1 key b\n");
    const std::string replay = temp("u.rep", "q");
    struct Case {
        std::vector<std::string> arguments;
        std::string error_part;
    };
    const std::vector<Case> cases = {
        {{"--bogus", replay}, "unknown option '--bogus'"},
        {{"--seed", "x", replay}, "--seed"},
        {{"--seed", "\x1b[2J7", replay}, "--seed needs a whole number, not '\\x1b[2J7'"},
        {{"--\x1b]0;title\x07", replay}, "unknown option '--\\x1b]0;title\\x07'"},
        {{"--max-events", "-1", replay}, "--max-events"},
        {{replay, "--png"}, "--png needs a value"},
        {{"--headless=1", replay}, "takes no value"},
        {{"--headless", "--input", bad_script, replay}, "line 4"},
        {{"--headless", "--input", falling, replay}, "line 2"},
        {{"--headless", "--input", "/nonexistent.script", replay}, "cannot read"},
    };
    for (const Case& c : cases) {
        const auto result = run_zephyra(c.arguments);
        EXPECT_EQ(result.exit_status, 2) << c.error_part;
        EXPECT_EQ(result.out, "") << c.error_part;
        EXPECT_NE(result.err.find(c.error_part), std::string::npos) << result.err;
    }
}

// --help promises that any whole number is a seed, taken to its low 16 bits.
TEST(Run, SeedsOfAnyLengthAreTakenTo16Bits) {
    struct Case {
        std::string_view seed;
        std::optional<std::uint16_t> taken;
    };
    const std::vector<Case> cases = {
        {"7", 7},
        {"65536", 0},
        {"-1", 65535},
        {"99999999999999999999", 65535},
        {"-99999999999999999999", 1},
        {"123456789012345678901234567890", 2770},
        {"1e3", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> arguments = {"--seed", c.seed, "x.rep"};
        const CommandLine line = parse_command_line(arguments);
        EXPECT_EQ(line.options.seed, c.taken) << c.seed;
        EXPECT_EQ(line.action == CommandAction::usage_error, !c.taken) << c.seed;
    }
}

TEST(Run, HelpAndVersion) {
    const auto help = run_zephyra({"--help", "--bogus-ignored-after-help"});
    EXPECT_EQ(help.exit_status, 2) << "an unknown option is an error even after --help";
    const auto ok = run_zephyra({"x.rep", "--help"});
    EXPECT_EQ(ok.exit_status, 0);
    EXPECT_EQ(ok.out, help_text());
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"-h"}, help_text()},
        {{"--version"}, version_text()},
        {{"-V", "x.rep"}, version_text()},
    };
    for (const Case& c : cases) {
        const auto result = run_zephyra(c.arguments);
        EXPECT_EQ(result.exit_status, 0) << c.arguments[0];
        EXPECT_EQ(result.out, c.out) << c.arguments[0];
    }
    EXPECT_EQ(version_text().rfind("zephyra ", 0), 0u);
    EXPECT_NE(version_text().find("\nLicense GPL-2.0-or-later: "), std::string::npos);
}

TEST(Run, GuideOptionsMatchHelp) {
    const std::string guide =
        test::read_file(std::string(ZEPHYRA_SOURCE_DIR) + "/docs/command-line.md");
    for (const Option& option : option_table()) {
        const std::string row =
            "| `" + option_synopsis(option) + "` | " + std::string(option.text) + " |";
        EXPECT_NE(guide.find(row), std::string::npos)
            << "docs/command-line.md lacks the row: " << row;
    }
}

TEST(Run, EmptyReplayPassesThroughGraphics) {
    const std::string dump = missing_output("empty.dump");
    const std::string trace = missing_output("empty.trace");
    const auto result =
        run_zephyra({"--headless", "--dump-frame", dump, "--trace", trace, temp("empty.rep")});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(test::read_file(dump), std::string(16384, '\0'));
    EXPECT_EQ(test::read_file(trace), "1 32 0 320 100 7 8 1 ab54d286\n");
}

TEST(Run, QuitsWriteWhatTheyHave) {
    const std::string strokes = temp("quit.rep", "F^M^M^M^P^P");
    // After auto-draw is stopped by a key, tracking goes on with live input.
    const std::string auto_draw = temp("auto.rep", "A");
    struct Case {
        const char* name;
        std::string replay;
        std::vector<std::string> extra;
        int status;
        std::size_t trace_lines;
    };
    const std::string ctrl_c = temp("ctrlc.script", "3 key char:03\n");
    const std::string stop_auto = temp("stopauto.script", "3 key k\n");
    const std::vector<Case> cases = {
        {"event limit 0", strokes, {"--max-events", "0"}, 0, 0},
        {"event limit 3", strokes, {"--max-events", "3"}, 0, 3},
        {"Ctrl-C at the key-ready test", strokes, {"--input", ctrl_c}, 130, 2},
        {"live input runs out", auto_draw, {"--input", stop_auto, "--seed", "5"}, 0, 3},
        {"replay runs to its end", strokes, {}, 0, 7},
    };
    for (const Case& c : cases) {
        const std::string dump = missing_output("quit.dump");
        const std::string trace = missing_output("quit.trace");
        std::vector<std::string> arguments = {"--headless", "--dump-frame", dump, "--trace", trace};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        arguments.push_back(c.replay);
        const auto result = run_zephyra(arguments);
        EXPECT_EQ(result.exit_status, c.status) << c.name;
        EXPECT_EQ(test::read_file(dump).size(), 16384u) << c.name;
        const std::string lines = test::read_file(trace);
        EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')),
                  c.trace_lines)
            << c.name;
    }
}

TEST(Run, NoOutputsBeforeGraphicsMode) {
    const std::string dump = missing_output("early.dump");
    const std::string png = missing_output("early.png");
    const auto result =
        run_zephyra({"--headless", "--dump-frame", dump, "--png", png, "/nonexistent.rep"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_FALSE(std::filesystem::exists(dump));
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST(Run, UnwritableOutputStopsBeforeThePicture) {
    const std::string replay = temp("w.rep", "q");
    for (const std::string& path : {std::string("/nonexistent-dir/out.png"), std::string("/tmp")}) {
        const auto result = run_zephyra({"--headless", "--png", path, replay});
        EXPECT_EQ(result.exit_status, 1) << path;
        EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
    }
}

TEST(Run, PngShowsThePictureInItsColour) {
    // F2 twice selects colour 2 (green, 00AA00); three freehand strokes of 9
    // pixels each, every one scrolled to a row of its own.
    const std::string replay = temp("png.rep", "^<^<F^M^M^Mq");
    const std::string png_path = missing_output("colour.png");
    const auto result = run_zephyra({"--headless", "--png", png_path, replay});
    ASSERT_EQ(result.exit_status, 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, png_path.c_str()), 0);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 200u);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    std::size_t lit = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        const bool green = rgb[i] == 0x00 && rgb[i + 1] == 0xAA && rgb[i + 2] == 0x00;
        const bool black = rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
        EXPECT_TRUE(green || black) << "pixel " << i / 3;
        lit += green ? 1 : 0;
    }
    EXPECT_EQ(lit, 27u);
}

// A run computed again (a seek back) plays the replay as the session first
// read it, whatever became of its file meanwhile.
TEST(Run, ARunComputedAgainPlaysTheReplayAsFirstRead) {
    const std::string bytes = "F^M^M^M^P^P";
    const std::string straight = temp("straight.dump");
    ASSERT_EQ(run_zephyra({"--headless", "--dump-frame", straight, temp("straight.rep", bytes)})
                  .exit_status,
              0);
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    const std::vector<Case> cases = {
        {"the file removed", [](const std::string& path) { std::filesystem::remove(path); }},
        {"the file rewritten",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << "R^H^H^H"; }},
    };
    static std::string replay_path;
    static void (*change)(const std::string&) = nullptr;
    for (const Case& c : cases) {
        replay_path = temp("again.rep", bytes);
        change = c.change;
        // After its third pass the first run changes the file and is computed again.
        Host seeking = headless_host();
        seeking.show_and_pace = [] {
            if (change != nullptr && passes_finished() == 3) {
                change(replay_path);
                change = nullptr;
                throw RunRestart{};
            }
        };
        RunOptions options;
        options.has_replay = true;
        options.replay_path = replay_path;
        options.dump_path = temp("again.dump");
        const std::array consumers = {file_outputs()};
        EXPECT_EQ(run_program(options, {}, seeking, consumers), 0) << c.name;
        EXPECT_EQ(change, nullptr) << c.name << ": the run was computed again";
        EXPECT_TRUE(test::read_file(options.dump_path) == test::read_file(straight)) << c.name;
    }
}

// A back end whose display cannot be opened ends the run before the picture:
// the outputs' temporary files go, and nothing is written.
TEST(Run, ABackEndThatCannotOpenItsDisplayLeavesNoFile) {
    const std::filesystem::path dir = test::fresh_folder("no-window");
    Host failing = headless_host();
    failing.enter_graphics = [] { end_program(EXIT_FAILURE_STARTUP); };
    RunOptions options;
    options.has_replay = true;
    options.replay_path = temp("nowindow.rep", "F^M");
    options.png_path = (dir / "out.png").string();
    options.trace_path = (dir / "out.trace").string();
    options.dump_path = (dir / "out.dump").string();
    EXPECT_EQ(run_program(options, {}, failing), EXIT_FAILURE_STARTUP);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
}  // namespace zephyra

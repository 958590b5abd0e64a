// SPDX-License-Identifier: GPL-2.0-or-later
// The example replays: those written by program are what their makers write,
// byte for byte, and draw where their makers meant; every example has the row
// in examples/README.md from which the page lists it, and the preview the page
// shows beside it, which is the program's export at its pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "example_replays.h"
#include "input/replay_listing.h"
#include "shared/program_state.h"
#include "test_support.h"

namespace zephyra {
namespace {

std::string source(const std::string& path) { return std::string(ZEPHYRA_SOURCE_DIR) + "/" + path; }

std::vector<ListingLine> listing_of(const std::string& replay) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(replay.data());
    return list_replay({bytes, replay.size()}, false);
}

// Each file in examples/ is what its maker writes now; it fits a replay and
// reads without a warning; every position it holds lies on the picture (one
// off it would be pulled back to the edge, and a figure that counts on its
// points would come out bent).
TEST(ExampleReplays, EachIsWhatItsMakerWrites) {
    for (const examples::ExampleReplay& example : examples::example_replays()) {
        const std::string name(example.file);
        const std::string made = example.make();
        EXPECT_EQ(test::read_file(source("examples/" + name)), made)
            << name << " is not what its maker writes: write the examples again "
            << "(examples/make/README.md)";
        EXPECT_LE(made.size(), static_cast<std::size_t>(REPLAY_CAPACITY)) << name;
        for (const ListingLine& line : listing_of(made)) {
            EXPECT_NE(line.kind, ListingKind::warning) << name << ": " << line.text;
            if (line.kind == ListingKind::position) {
                EXPECT_TRUE(line.x >= 0 && line.x <= 639 && line.y >= 0 && line.y <= 199)
                    << name << ", offset " << line.offset << ": " << line.text;
            }
        }
    }
}

// The examples that examples/README.md's table names, as the page's build reads
// them: rows "| `NAME.rep` | what it shows |".
std::set<std::string> readme_rows() {
    std::istringstream readme(test::read_file(source("examples/README.md")));
    constexpr std::string_view START = "| `";
    constexpr std::string_view AFTER_NAME = ".rep` | ";
    std::set<std::string> named;
    for (std::string line; std::getline(readme, line);) {
        const std::size_t name_end = line.find(AFTER_NAME);
        if (line.starts_with(START) && name_end != std::string::npos && line.ends_with(" |")) {
            named.insert(line.substr(START.size(), name_end + 4 - START.size()));
        }
    }
    return named;
}

TEST(ExampleReplays, EveryExampleHasItsRowInTheReadme) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(source("examples"))) {
        if (entry.path().extension() == ".rep") {
            files.insert(entry.path().filename().string());
        }
    }
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(readme_rows(), files);
}

// examples/previews/passes.txt: NAME PASS a line.
std::map<std::string, std::string> preview_passes() {
    std::istringstream table(test::read_file(source("examples/previews/passes.txt")));
    std::map<std::string, std::string> passes;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.starts_with("#")) {
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        std::string pass;
        fields >> name >> pass;
        passes[name + ".rep"] = pass;
    }
    return passes;
}

// Each example has its preview, and the preview is what the program exports at
// its pass now (examples/make/previews.sh writes them all again).
TEST(ExampleReplays, EachPreviewIsTheExportAtItsPass) {
    const std::map<std::string, std::string> passes = preview_passes();
    std::set<std::string> previewed;
    for (const auto& [replay, pass] : passes) {
        previewed.insert(replay);
        const std::string name = replay.substr(0, replay.size() - 4) + ".png";
        const std::string made = test::temp_dir() + "/preview-" + name;
        const auto result =
            test::run_zephyra({"--seed", "1", "--passes", pass, "--export-size", "192x144",
                               "--export", made, source("examples/" + replay)});
        ASSERT_EQ(result.exit_status, 0) << replay << ": " << result.err;
        EXPECT_EQ(test::read_file(made), test::read_file(source("examples/previews/" + name)))
            << name << " is not the export at pass " << pass
            << ": write the previews again (examples/make/previews.sh)";
    }
    EXPECT_EQ(previewed, readme_rows()) << "every example has a preview, and only they";
}

}  // namespace
}  // namespace zephyra

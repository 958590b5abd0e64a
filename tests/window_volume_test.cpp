// SPDX-License-Identifier: GPL-2.0-or-later
// The window's volume keys: steps held to 0-100 that also unmute, and the
// volume kept in the state folder as text that reads back as it was; a kept
// text that is not a volume is ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/window/window_volume.h"
#include "outputs/state_files.h"
#include "test_support.h"

namespace zephyra {
namespace {

TEST(WindowVolume, StepsStayInRangeAndUnmute) {
    struct Case {
        const char* name;
        Volume before;
        int step;
        Volume after;
    };
    const std::vector<Case> cases = {
        {"up", {30, false}, 1, {40, false}},
        {"down", {30, false}, -1, {20, false}},
        {"up at the top", {95, false}, 1, {100, false}},
        {"down at the bottom", {5, false}, -1, {0, false}},
        {"a step unmutes", {30, true}, 1, {40, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(volume_stepped(c.before, c.step), c.after) << c.name;
    }
    EXPECT_EQ(volume_message({40, false}), "volume 40%");
    EXPECT_EQ(volume_message({40, true}), "muted");
}

TEST(WindowVolume, IsKeptAsTextAndReadBack) {
    for (const Volume volume : {Volume{0, false}, Volume{40, true}, Volume{100, false}}) {
        EXPECT_EQ(volume_from_text(volume_text(volume)), volume) << volume_text(volume);
    }
    for (const char* text : {"", "loud", "101", "-5", "40 quiet", "40muted"}) {
        EXPECT_EQ(volume_from_text(text), std::nullopt) << text;
    }
    const std::filesystem::path folder = test::fresh_folder("volume");
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
    window_volume_set(Volume{60, true});
    EXPECT_EQ(read_state_file("volume"), "60 muted\n");
    EXPECT_EQ(window_volume(), (Volume{60, true}));
    setenv("XDG_STATE_HOME", (std::filesystem::path(test::home_dir()) / ".local/state").c_str(), 1);
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// A clip exported from the window: the command line the program is run again
// with (every setting that makes the run what it is, and nothing that only
// changes how the window shows it), and the clip file's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/window/window_clip.h"

namespace zephyra {
namespace {

using Words = std::vector<std::string>;

// Checks clip_export_arguments on clip_source's view of the settings, with the clip's file name
// fixed, so that only the settings and the range vary.
TEST(WindowClip, TheChildIsTheExportCommandOfTheSameRun) {
    struct Case {
        const char* name;
        HostSettings settings;
        ClipRange range;
        Words expected;
    };
    // Every case starts from replay demo.rep with seed 1 and applies only its own change, so each
    // case lists what differs.
    const auto with = [](auto change) {
        HostSettings settings;
        settings.replay_path = "demo.rep";
        settings.seed = 1;
        change(settings);
        return settings;
    };
    // Order expected: seed, then --no-mouse and --input, --speed and --filter, then the range and
    // --export; "--" comes before the replay, so "--help" stays a file name. PACE_MAX adds no
    // --speed, and the size, fullscreen, volume, mute and loop settings add nothing.
    const std::vector<Case> cases = {
        {"the seed, the clip, the file, the replay",
         with([](HostSettings&) {}),
         {60, 144},
         {"--seed", "1", "--from", "60", "--to", "144", "--export", "./demo-passes-60-144.gif",
          "--", "demo.rep"}},
        {"without the mouse driver, from an input script",
         with([](HostSettings& s) {
             s.no_mouse = true;
             s.input_path = "keys.txt";
         }),
         {1, 1},
         {"--seed", "1", "--no-mouse", "--input", "keys.txt", "--from", "1", "--to", "1",
          "--export", "./demo-passes-60-144.gif", "--", "demo.rep"}},
        {"a pace of its own and hard pixels",
         with([](HostSettings& s) {
             s.passes_per_second = 30;
             s.filter = ScaleFilter::nearest;
         }),
         {60, 144},
         {"--seed", "1", "--speed", "30", "--filter", "nearest", "--from", "60", "--to", "144",
          "--export", "./demo-passes-60-144.gif", "--", "demo.rep"}},
        {"full speed: the export's own pace",
         with([](HostSettings& s) { s.passes_per_second = PACE_MAX; }),
         {60, 144},
         {"--seed", "1", "--from", "60", "--to", "144", "--export", "./demo-passes-60-144.gif",
          "--", "demo.rep"}},
        {"the window's own settings stay out",
         with([](HostSettings& s) {
             s.window_width = 1280;
             s.window_height = 992;
             s.fullscreen = true;
             s.volume_percent = 80;
             s.mute = true;
             s.loop = true;
         }),
         {60, 144},
         {"--seed", "1", "--from", "60", "--to", "144", "--export", "./demo-passes-60-144.gif",
          "--", "demo.rep"}},
        {"a replay whose name looks like an option stays the replay",
         with([](HostSettings& s) { s.replay_path = "--help"; }),
         {60, 144},
         {"--seed", "1", "--from", "60", "--to", "144", "--export", "./demo-passes-60-144.gif",
          "--", "--help"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            clip_export_arguments(clip_source(c.settings), c.range, "./demo-passes-60-144.gif"),
            c.expected)
            << c.name;
    }
}

// The name is the replay's file name without its folder and only its last extension; "pass-60"
// when first equals last, "passes-60-144" otherwise; an attempt above 1 adds "-2"; an empty replay
// name uses "zephyra".
TEST(WindowClip, TheFileIsNamedAfterTheReplayAndThePasses) {
    struct Case {
        const char* replay;
        ClipRange range;
        ClipFormat format;
        std::uint32_t attempt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"examples/demo.rep", {60, 144}, ClipFormat::gif, 1, "demo-passes-60-144.gif"},
        {"/home/a/demo.rep", {60, 144}, ClipFormat::mp4, 1, "demo-passes-60-144.mp4"},
        {"demo.rep", {60, 60}, ClipFormat::gif, 1, "demo-pass-60.gif"},
        {"demo.rep", {60, 144}, ClipFormat::gif, 2, "demo-passes-60-144-2.gif"},
        {"my.long.name.rep", {1, 2}, ClipFormat::gif, 1, "my.long.name-passes-1-2.gif"},
        {"", {1, 2}, ClipFormat::mp4, 1, "zephyra-passes-1-2.mp4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clip_file_name(c.replay, c.range, c.format, c.attempt), c.expected)
            << c.replay << " " << c.range.first << "-" << c.range.last << " #" << c.attempt;
    }
}

}  // namespace
}  // namespace zephyra

// The pieces of an export that are decisions rather than files: the export
// options, the time axis, the sharp filter on the processor and its palettes,
// and the progress text.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "outputs/export/export_format.h"
#include "outputs/export/export_progress.h"
#include "outputs/export/export_timeline.h"
#include "platform/adapter_memory.h"
#include "platform/palette.h"
#include "test_support.h"
#include "view/picture_rgb.h"
#include "view/picture_scale.h"

namespace zephyra {
namespace {

CommandLine parse(std::vector<std::string_view> arguments) { return parse_command_line(arguments); }

std::vector<std::uint8_t> noise_frame(std::uint32_t seed) {
    test::reset_world();
    test::fill_frame_with_noise(seed);
    return {adapter_memory.begin(), adapter_memory.end()};
}

std::vector<std::uint8_t> coverage_of(const PictureScale& scale,
                                      const std::vector<std::uint8_t>& frame) {
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(scale.width) *
                                       static_cast<std::size_t>(scale.height));
    render_coverage(scale, frame, coverage);
    return coverage;
}

TEST(ExportOptions, AreReadAndChecked) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        std::string error;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"GIF", {"--export", "out.gif", "r.rep"}, ""},
        {"extension in capitals", {"--export=OUT.WebM", "r.rep"}, ""},
        {"unknown extension",
         {"--export", "out.avi", "r.rep"},
         "--export needs a file name ending in .gif, .mp4, .webm, .wav or .png, not 'out.avi'"},
        {"no extension", {"--export", "dir/.gif", "r.rep"}, "--export needs a file name"},
        {"size", {"--export", "a.mp4", "--export-size", "1920x1440", "r.rep"}, ""},
        {"size too small",
         {"--export", "a.mp4", "--export-size", "320x240", "r.rep"},
         "--export-size needs WIDTHxHEIGHT from 640x480 to 8192x8192, not '320x240'"},
        {"size without a height",
         {"--export", "a.mp4", "--export-size", "800", "r.rep"},
         "--export-size needs"},
        {"size of a WAV",
         {"--export", "a.wav", "--export-size", "800x600", "r.rep"},
         "--export-size needs an export with a picture (.gif, .mp4, .webm or .png)"},
        {"size without an export",
         {"--export-size", "800x600", "r.rep"},
         "--export-size needs --export"},
        {"duration", {"--export", "a.gif", "--duration", "2.5", "r.rep"}, ""},
        {"duration without an export", {"--duration", "2", "r.rep"}, "--duration needs --export"},
        {"duration zero",
         {"--export", "a.gif", "--duration", "0", "r.rep"},
         "--duration needs seconds from 0.001 to 1000000, not '0'"},
        {"duration of four decimals",
         {"--export", "a.gif", "--duration", "1.2345", "r.rep"},
         "--duration needs seconds"},
        {"duration negative",
         {"--export", "a.gif", "--duration", "-1", "r.rep"},
         "--duration needs seconds"},
        {"export at no pace",
         {"--export", "a.gif", "--speed", "max", "r.rep"},
         "--export needs a pace: --speed N, not max"},
        {"help still wins", {"--help", "--duration", "2"}, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.arguments);
        if (c.error.empty()) {
            EXPECT_NE(line.action, CommandAction::usage_error) << c.name << ": " << line.error;
        } else {
            EXPECT_EQ(line.action, CommandAction::usage_error) << c.name;
            EXPECT_TRUE(line.error.starts_with(c.error)) << c.name << ": " << line.error;
        }
    }
    const RunOptions options =
        parse({"--export", "OUT.GIF", "--export-size", "800x600", "--duration", "2.05", "r.rep"})
            .options;
    EXPECT_TRUE(options.headless) << "an export runs headless";
    EXPECT_EQ(options.export_path, "OUT.GIF");
    EXPECT_EQ(options.export_width, 800);
    EXPECT_EQ(options.export_height, 600);
    EXPECT_EQ(options.duration_ms, 2050u);
}

TEST(ExportFormat, FollowsTheExtension) {
    struct Case {
        const char* path;
        ExportFormat format;
    };
    const std::vector<Case> cases = {
        {"a.gif", ExportFormat::gif},   {"dir.mp4/a.MP4", ExportFormat::mp4},
        {"a.webm", ExportFormat::webm}, {"a.b.wav", ExportFormat::wav},
        {"a.png", ExportFormat::png},   {"a.gif.txt", ExportFormat::none},
        {".gif", ExportFormat::none},   {"gif", ExportFormat::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(export_format_for(c.path), c.format) << c.path;
    }
}

TEST(ExportTimeline, KeepsTheTotalExact) {
    struct Case {
        std::uint32_t passes_per_second;
        std::uint64_t passes;
    };
    for (const Case c : {Case{12, 12}, Case{12, 1000}, Case{7, 49}, Case{50, 3}, Case{3, 1}}) {
        std::uint64_t delays_cs = 0;
        std::uint64_t samples = 0;
        for (std::uint64_t pass = 1; pass <= c.passes; ++pass) {
            const std::uint64_t delay = centiseconds_at_pass_end(pass, c.passes_per_second) -
                                        centiseconds_at_pass_end(pass - 1, c.passes_per_second);
            const std::uint64_t share = 100 / c.passes_per_second;
            EXPECT_TRUE(delay == share || delay == share + 1)
                << c.passes_per_second << "/s, pass " << pass << ": " << delay;
            delays_cs += delay;
            samples += sample_at_pass_end(pass, c.passes_per_second) -
                       sample_at_pass_end(pass - 1, c.passes_per_second);
        }
        EXPECT_EQ(delays_cs, c.passes * 100 / c.passes_per_second) << c.passes_per_second;
        EXPECT_EQ(samples, c.passes * EXPORT_SAMPLE_RATE_HZ / c.passes_per_second)
            << c.passes_per_second;
    }
    // 12 passes a second: 8, 8, 9 hundredths again and again.
    EXPECT_EQ(centiseconds_at_pass_end(3, 12), 25u);
    EXPECT_EQ(sample_at_pass_end(1, 12), 4000u);
}

TEST(ExportTimeline, FramesAndDurations) {
    struct FrameCase {
        std::uint32_t passes_per_second;
        std::uint32_t most;
        std::uint32_t passes_per_frame;
    };
    for (const FrameCase c : {FrameCase{12, 50, 1}, FrameCase{50, 50, 1}, FrameCase{51, 50, 2},
                              FrameCase{1000, 60, 17}, FrameCase{1, 60, 1}}) {
        EXPECT_EQ(passes_per_frame(c.passes_per_second, c.most), c.passes_per_frame)
            << c.passes_per_second << " passes a second at most " << c.most << " frames";
    }
    struct DurationCase {
        std::uint64_t duration_ms;
        std::uint32_t passes_per_second;
        std::uint64_t passes;
    };
    for (const DurationCase c :
         {DurationCase{2500, 12, 30}, DurationCase{1, 12, 1}, DurationCase{1000, 7, 7},
          DurationCase{100, 7, 1}, DurationCase{1001, 1000, 1001}}) {
        EXPECT_EQ(passes_for_duration(c.duration_ms, c.passes_per_second), c.passes)
            << c.duration_ms << " ms at " << c.passes_per_second;
    }
}

// At the screenshot's exact 5 x 12 blocks the filter has nothing to smooth: it is
// the screenshot's picture.
TEST(PictureScale, WholeBlocksAreTheScreenshot) {
    const PictureScale scale = plan_picture_scale(3200, 2400);
    EXPECT_EQ(coverage_levels(scale), (std::vector<std::uint8_t>{0, COVERAGE_FULL}));
    const auto frame = noise_frame(3);
    const auto coverage = coverage_of(scale, frame);
    const auto rgb = picture_rgb(frame, DEFAULT_FOREGROUND_RGB, 5, 12);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        ASSERT_EQ(coverage[i] == COVERAGE_FULL, rgb[i * 3] == 0xFF) << "pixel " << i;
        ASSERT_TRUE(coverage[i] == 0 || coverage[i] == COVERAGE_FULL) << "pixel " << i;
    }
}

// Every picture pixel keeps its share of the output: one lit pixel covers, in
// sum, the area of its block, wherever it lies and whatever the size; bars
// beside a picture of another shape stay background.
TEST(PictureScale, EachPixelKeepsItsArea) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
    };
    for (const Case c : {Case{640, 480}, Case{1280, 960}, Case{1000, 750}, Case{1920, 1080}}) {
        const PictureScale scale = plan_picture_scale(c.width, c.height);
        const Rect picture = scale.picture;
        const double block = static_cast<double>(picture.w) / PICTURE_WIDTH *
                             static_cast<double>(picture.h) / PICTURE_HEIGHT * COVERAGE_FULL;
        for (const auto& [x, y] : {test::Pixel{0, 0}, test::Pixel{321, 77}, test::Pixel{639, 199},
                                   test::Pixel{100, 150}}) {
            test::reset_world();
            test::light({{x, y}});
            const std::vector<std::uint8_t> frame(adapter_memory.begin(), adapter_memory.end());
            const auto coverage = coverage_of(scale, frame);
            const double sum = std::accumulate(coverage.begin(), coverage.end(), 0.0);
            EXPECT_NEAR(sum, block, block * 0.03 + COVERAGE_FULL)
                << c.width << "x" << c.height << " pixel " << x << "," << y;
            for (std::int32_t row = 0; row < c.height; ++row) {
                for (std::int32_t column = 0; column < c.width; ++column) {
                    const bool inside = column >= picture.x && column < picture.x + picture.w &&
                                        row >= picture.y && row < picture.y + picture.h;
                    if (!inside) {
                        ASSERT_EQ(coverage[static_cast<std::size_t>(row * c.width + column)], 0)
                            << c.width << "x" << c.height << " bar at " << column << "," << row;
                    }
                }
            }
        }
    }
}

// The palette of a GIF is exact when the levels the filter can produce are few:
// every level a picture shows is among them.
TEST(PictureScale, ProducesOnlyItsLevels) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::size_t most_levels;
    };
    for (const Case c :
         {Case{640, 480, 16}, Case{1280, 960, 16}, Case{3200, 2400, 2}, Case{1000, 750, 256}}) {
        const PictureScale scale = plan_picture_scale(c.width, c.height);
        const auto levels = coverage_levels(scale);
        EXPECT_LE(levels.size(), c.most_levels) << c.width << "x" << c.height;
        const std::set<std::uint8_t> allowed(levels.begin(), levels.end());
        std::set<std::uint8_t> shown;
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            const auto coverage = coverage_of(scale, noise_frame(seed));
            shown.insert(coverage.begin(), coverage.end());
        }
        for (const std::uint8_t level : shown) {
            EXPECT_TRUE(allowed.contains(level))
                << c.width << "x" << c.height << ": level " << int{level} << " not foreseen";
        }
    }
}

TEST(PictureScale, PalettesOfFewLevels) {
    const PictureScale odd = plan_picture_scale(1000, 750);
    const auto sixteen = palette_levels(odd, 16);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen.front(), 0);
    EXPECT_EQ(sixteen[1], 17);
    EXPECT_EQ(sixteen.back(), COVERAGE_FULL);
    const auto nearest = nearest_level(sixteen);
    struct Case {
        std::uint8_t coverage;
        std::uint8_t index;
    };
    for (const Case c : {Case{0, 0}, Case{8, 0}, Case{9, 1}, Case{17, 1}, Case{250, 15},
                         Case{246, 14}, Case{255, 15}}) {
        EXPECT_EQ(nearest[c.coverage], c.index) << "coverage " << int{c.coverage};
    }
    const PictureScale gif = plan_picture_scale(640, 480);
    EXPECT_EQ(palette_levels(gif, 16), coverage_levels(gif)) << "few enough: kept exactly";
}

TEST(PictureScale, ShadesBlendTowardsTheForeground) {
    const Rgb red = RGBI_PALETTE[4];
    struct Case {
        std::uint8_t coverage;
        Rgb colour;
    };
    for (const Case c : {Case{0, BACKGROUND_RGB}, Case{COVERAGE_FULL, red}, Case{128, {85, 0, 0}},
                         Case{64, {43, 0, 0}}}) {
        const Rgb shade = coverage_colour(c.coverage, red);
        EXPECT_EQ(shade.r, c.colour.r) << int{c.coverage};
        EXPECT_EQ(shade.g, c.colour.g) << int{c.coverage};
        EXPECT_EQ(shade.b, c.colour.b) << int{c.coverage};
    }
}

TEST(ExportProgress, Lines) {
    struct Case {
        const char* name;
        ExportProgress progress;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"end unknown", {1234, 102.83, 0.5, std::nullopt}, "1234 passes  102.8 s  206x"},
        {"half way",
         {60, 5.0, 2.0, 0.5},
         "[##########          ]  50%  60 passes  5.0 s  2.5x  ETA 0:02"},
        {"long to go",
         {1, 0.1, 4000.0, 0.5},
         "[##########          ]  50%  1 pass  0.1 s  0.00x  ETA 1:06:40"},
        {"done", {12, 1.0, 0.0, 1.0}, "[####################] 100%  12 passes  1.0 s  -  ETA 0:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progress_line(c.progress), c.line) << c.name;
    }
    EXPECT_EQ(summary_line({800, 66.7, 0.5, std::nullopt}, "demo.gif", 561615),
              "zephyra: demo.gif (548.5 KiB): 800 passes, 66.7 s of output in 0.5 s, 133x real "
              "time");
    EXPECT_EQ(summary_line({1, 0.1, 0.4, std::nullopt}, "a.wav", 900),
              "zephyra: a.wav (900 bytes): 1 pass, 0.1 s of output in 0.4 s, 0.25x real time");
}

}  // namespace
}  // namespace zephyra

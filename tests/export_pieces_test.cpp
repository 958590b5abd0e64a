// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces of an export that are decisions rather than files: the export
// options, the time axis, the sharp filter on the processor and its palettes,
// and the progress text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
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
#include "view/shades.h"
#include "view/tone_synth.h"

namespace zephyra {
namespace {

// Forwards to the command-line parser; the vector is taken by value so each test can pass a braced
// list of arguments straight in.
CommandLine parse(std::vector<std::string_view> arguments) { return parse_command_line(arguments); }

// Builds a frame whose lit pixels come from the seed: the world is reset first so that nothing lit
// by an earlier test joins the noise, and the image's bytes are then copied into a vector the
// caller keeps.
std::vector<std::uint8_t> noise_frame(std::uint32_t seed) {
    test::reset_world();
    test::fill_frame_with_noise(seed);
    const FrameImage image = frame_image();
    return {image.begin(), image.end()};
}

// Renders the frame through the scale into one byte per output pixel, laid out row by row over the
// whole output (bars included), which is why the tests index it as row * width + column.
std::vector<std::uint8_t> coverage_of(const PictureScale& scale,
                                      const std::vector<std::uint8_t>& frame) {
    // Both sides are cast before multiplying so the product is formed in size_t; a 1280 x 960
    // output, for example, gets 1,228,800 bytes.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(scale.width) *
                                       static_cast<std::size_t>(scale.height));
    render_coverage(scale, frame, coverage);
    return coverage;
}

// Each case either must be accepted (any action but a usage error) or must fail with a message
// beginning with the given text, so a short expected text such as "--export needs" checks only the
// start of a longer message.
TEST(ExportOptions, AreReadAndChecked) {
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        std::string error;  // empty: accepted
    };
    // Several rules depend on which files are asked for: the memory limit refuses 8192x8192 for a
    // WebM yet accepts it for a GIF, and --quality, --volume and a transparent background are
    // accepted as soon as one of the exports can take them. Clip times here resolve at the default
    // pace of 12 passes a second, so 58s becomes pass 697 and 50s pass 600, as the "clip
    // backwards" message shows.
    const std::vector<Case> cases = {
        {"GIF", {"--export", "out.gif", "r.rep"}, ""},
        {"extension in capitals", {"--export=OUT.WebM", "r.rep"}, ""},
        {"unknown extension",
         {"--export", "out.avi", "r.rep"},
         "--export needs a file name ending in .gif, .webp, .mp4, .webm, .wav or .png (frames: a "
         "name with %05d), not 'out.avi'"},
        {"no extension", {"--export", "dir/.gif", "r.rep"}, "--export needs a file name"},
        {"several files of one run",
         {"--export", "a.gif", "--export", "b.mp4", "--export", "c.png", "r.rep"},
         ""},
        {"WebP", {"--export", "a.webp", "r.rep"}, ""},
        {"a PNG named with a percent sign", {"--export", "o%%.png", "r.rep"}, ""},
        {"frames", {"--export", "frames/%05d.png", "r.rep"}, ""},
        {"frames with a percent sign", {"--export", "100%%-%d.PNG", "r.rep"}, ""},
        {"frame number in a folder", {"--export", "f%d/a.png", "r.rep"}, "--export needs"},
        {"not a frame number", {"--export", "f%s.png", "r.rep"}, "--export needs"},
        {"two frame numbers", {"--export", "%d-%d.png", "r.rep"}, "--export needs"},
        {"size", {"--export", "a.mp4", "--export-size", "1920x1440", "r.rep"}, ""},
        {"thumbnail", {"--export", "a.gif", "--export-size", "160x120", "r.rep"}, ""},
        {"size too small",
         {"--export", "a.mp4", "--export-size", "159x120", "r.rep"},
         "--export-size needs WIDTHxHEIGHT from 160x120 to 8192x8192, not '159x120'"},
        {"size without a height",
         {"--export", "a.mp4", "--export-size", "800", "r.rep"},
         "--export-size needs"},
        {"size of a WAV",
         {"--export", "a.wav", "--export-size", "800x600", "r.rep"},
         "--export-size, --crop and --colours go with an export with a picture (.gif, .webp, "
         ".mp4, .webm or .png)"},
        {"size without an export",
         {"--export-size", "800x600", "r.rep"},
         "--export-size needs --export"},
        {"size that takes too much memory",
         {"--export", "a.webm", "--export-size", "8192x8192", "r.rep"},
         "--export-size 8192x8192 would take about 7.9 GB of memory for a.webm (at most 4.0 "
         "GB): choose a smaller size"},
        {"a large WebM", {"--export", "a.webm", "--export-size", "5760x4320", "r.rep"}, ""},
        {"the same size as a GIF",
         {"--export", "a.gif", "--export-size", "8192x8192", "r.rep"},
         ""},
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
        {"clip", {"--export", "a.gif", "--from", "700", "--to", "1:05.5", "r.rep"}, ""},
        {"clip in seconds",
         {"--export", "a.gif", "--from", "58.25s", "--to", "1:02:05", "r.rep"},
         ""},
        {"clip backwards",
         {"--export", "a.gif", "--from", "58s", "--to", "50s", "r.rep"},
         "the export would begin at pass 697 and end before it, at pass 600 (--from, --to, "
         "--duration, --passes)"},
        {"clip past --passes",
         {"--export", "a.gif", "--from", "700", "--passes", "600", "r.rep"},
         "the export would begin at pass 700"},
        {"clip without an export", {"--from", "7", "r.rep"}, "--from needs --export"},
        {"clip's seconds past a minute",
         {"--export", "a.gif", "--to", "1:60", "r.rep"},
         "--to needs a pass (800), a time (65s, 1:05) or a chapter (ch3), not '1:60'"},
        {"clip's seconds of one figure",
         {"--export", "a.gif", "--to", "1:5", "r.rep"},
         "--to needs"},
        {"clip's minutes past an hour",
         {"--export", "a.gif", "--to", "1:60:00", "r.rep"},
         "--to needs"},
        {"clip of words", {"--export", "a.gif", "--from", "start", "r.rep"}, "--from needs"},
        {"clip of chapters", {"--export", "a.gif", "--from", "ch2", "--to", "ch3", "r.rep"}, ""},
        {"one chapter", {"--export", "a.gif", "--from", "ch12", "--to", "ch12", "r.rep"}, ""},
        {"a chapter and a pass", {"--export", "a.gif", "--from", "ch2", "--to", "9", "r.rep"}, ""},
        {"chapters backwards",
         {"--export", "a.gif", "--from", "ch3", "--to", "ch2", "r.rep"},
         "the export would begin at chapter 3 and end before it, with chapter 2 (--from, --to)"},
        {"chapter 0",
         {"--export", "a.gif", "--from", "ch0", "r.rep"},
         "--from needs a pass (700), a time (58s, 1:05) or a chapter (ch3), not 'ch0'"},
        {"a chapter without its number",
         {"--export", "a.gif", "--to", "ch", "r.rep"},
         "--to needs"},
        {"a chapter in capitals", {"--export", "a.gif", "--from", "CH2", "r.rep"}, "--from needs"},
        {"a chapter's time", {"--export", "a.gif", "--from", "ch2s", "r.rep"}, "--from needs"},
        {"loop count", {"--export", "a.gif", "--loop-count", "65536", "r.rep"}, ""},
        {"loop count too large",
         {"--export", "a.gif", "--loop-count", "65537", "r.rep"},
         "--loop-count needs a number from 0 (for ever) to 65536, not '65537'"},
        {"loop count of a video",
         {"--export", "a.mp4", "--loop-count", "2", "r.rep"},
         "--loop-count goes with a .gif or .webp export"},
        {"loop count of a WebP", {"--export", "a.webp", "--loop-count", "2", "r.rep"}, ""},
        {"hold", {"--export", "a.mp4", "--hold", "2.5", "r.rep"}, ""},
        {"hold too long",
         {"--export", "a.gif", "--hold", "600.001", "r.rep"},
         "--hold needs seconds from 0 to 600, not '600.001'"},
        {"hold of a sound, in silence", {"--export", "a.wav", "--hold", "1", "r.rep"}, ""},
        {"hold of a picture",
         {"--export", "a.png", "--hold", "1", "r.rep"},
         "--hold goes with a .gif, .webp, .mp4, .webm or .wav export"},
        {"quality", {"--export", "a.webm", "--quality", "0", "r.rep"}, ""},
        {"quality out of range",
         {"--export", "a.mp4", "--quality", "52", "r.rep"},
         "--quality needs a number from 0 (best) to 51 (smallest), not '52'"},
        {"quality of a GIF",
         {"--export", "a.gif", "--quality", "20", "r.rep"},
         "--quality goes with a .mp4 or .webm export"},
        {"quality of a video among other files",
         {"--export", "a.gif", "--export", "a.mp4", "--quality", "20", "r.rep"},
         ""},
        {"volume of a GIF",
         {"--export", "a.gif", "--volume", "80", "r.rep"},
         "--volume and --mute go with an export with sound (.mp4, .webm or .wav)"},
        {"mute of a PNG", {"--export", "a.png", "--mute", "r.rep"}, "--volume and --mute go"},
        {"volume of a video beside a GIF",
         {"--export", "a.gif", "--export", "a.webm", "--volume", "80", "r.rep"},
         ""},
        {"filter", {"--export", "a.gif", "--filter", "nearest", "r.rep"}, ""},
        {"crop", {"--export", "a.gif", "--crop", "100,0,200,200", "r.rep"}, ""},
        {"crop found", {"--export", "a.mp4", "--crop", "auto", "r.rep"}, ""},
        {"crop beyond the picture",
         {"--export", "a.gif", "--crop", "500,0,200,200", "r.rep"},
         "--crop needs auto or X,Y,W,H within the 640 x 200 picture, at least 8 x 4, not "
         "'500,0,200,200'"},
        {"crop too small", {"--export", "a.gif", "--crop", "0,0,7,10", "r.rep"}, "--crop needs"},
        {"crop of three numbers",
         {"--export", "a.gif", "--crop", "0,0,70", "r.rep"},
         "--crop needs"},
        {"crop without an export", {"--crop", "auto", "r.rep"}, "--crop needs --export"},
        {"crop of a sound",
         {"--export", "a.wav", "--crop", "auto", "r.rep"},
         "--export-size, --crop and --colours go with an export with a picture"},
        {"a colour the palette has not",
         {"--export", "a.gif", "--colours", "yellow,dark-blue", "r.rep"},
         "--colours needs FG,BG, each a colour's name or #RRGGBB (FG also replay, BG also "
         "transparent), not 'yellow,dark-blue'"},
        {"colours by names of the palette",
         {"--export", "a.gif", "--colours", "Light Cyan,dark-gray", "r.rep"},
         ""},
        {"colours in figures", {"--export", "a.mp4", "--colours", "#FFAA00,#102030", "r.rep"}, ""},
        {"the replay's colour on a clear background",
         {"--export", "a.png", "--colours", "replay,transparent", "r.rep"},
         ""},
        {"a clear video",
         {"--export", "a.mp4", "--colours", "white,transparent", "r.rep"},
         "--colours with a transparent background goes with a .gif, .webp or .png export"},
        {"a clear GIF beside a video",
         {"--export", "a.mp4", "--export", "a.gif", "--colours", "white,transparent", "r.rep"},
         ""},
        {"colours of one", {"--export", "a.gif", "--colours", "white", "r.rep"}, "--colours needs"},
        {"colours in short figures",
         {"--export", "a.gif", "--colours", "#FFF,#000", "r.rep"},
         "--colours needs"},
        {"idle limit", {"--export", "a.gif", "--idle-limit", "1.5", "r.rep"}, ""},
        {"idle limit of nothing",
         {"--export", "a.gif", "--idle-limit", "0", "r.rep"},
         "--idle-limit needs seconds from 0.001 to 1000000, not '0'"},
        {"idle limit of a still picture",
         {"--export", "a.png", "--idle-limit", "1", "r.rep"},
         "--idle-limit goes with an export that plays (not a single .png)"},
        {"frame rate", {"--export", "a.mp4", "--fps", "25", "r.rep"}, ""},
        {"frame rate too high",
         {"--export", "a.gif", "--fps", "61", "r.rep"},
         "--fps needs a number from 1 to 60, not '61'"},
        {"frame rate of nothing", {"--export", "a.gif", "--fps", "0", "r.rep"}, "--fps needs"},
        {"frame rate of a sound",
         {"--export", "a.wav", "--fps", "10", "r.rep"},
         "--fps goes with a .gif, .webp, .mp4 or .webm export"},
        {"window option: loop",
         {"--export", "a.gif", "--loop", "r.rep"},
         "--loop is for the window; an export renders one run headless"},
        {"window option: size",
         {"--window", "800x600", "--export", "a.gif", "r.rep"},
         "--window is"},
        {"window option: fullscreen",
         {"--export", "a.gif", "--fullscreen", "r.rep"},
         "--fullscreen is"},
        {"window option: exit at end",
         {"--export", "a.gif", "--exit-at-end", "r.rep"},
         "--exit-at-end is"},
        {"decode with an export",
         {"--decode", "--export", "a.gif", "r.rep"},
         "--decode and --export do not go together"},
        {"decode with a PNG", {"--decode", "--png", "a.png", "r.rep"}, "--decode and --png do not"},
        {"decode with a trace",
         {"--decode", "--trace", "t", "r.rep"},
         "--decode and --trace do not"},
        {"decode with a dump",
         {"--dump-frame", "d", "--decode", "r.rep"},
         "--decode and --dump-frame"},
        {"help still wins", {"--help", "--duration", "2"}, ""},
    };
    // An accepted case prints the parser's error beside its name, so an unexpected refusal shows
    // why it happened.
    for (const Case& c : cases) {
        const CommandLine line = parse(c.arguments);
        if (c.error.empty()) {
            EXPECT_NE(line.action, CommandAction::usage_error) << c.name << ": " << line.error;
        } else {
            EXPECT_EQ(line.action, CommandAction::usage_error) << c.name;
            // starts_with on the expected prefix, not equality, lets the table give only the start
            // of long messages.
            EXPECT_TRUE(line.error.starts_with(c.error)) << c.name << ": " << line.error;
        }
    }
    // One accepted line is then read field by field: the path keeps its capitals, the size is
    // split into width and height, and 2.05 seconds become 2050 ms.
    const RunOptions options =
        parse({"--export", "OUT.GIF", "--export-size", "800x600", "--duration", "2.05", "r.rep"})
            .options;
    EXPECT_TRUE(options.headless) << "an export runs headless";
    EXPECT_EQ(options.export_paths, std::vector<std::string>{"OUT.GIF"});
    EXPECT_EQ(options.export_width, 800);
    EXPECT_EQ(options.export_height, 600);
    EXPECT_EQ(options.duration_ms, 2050u);
}

// The format comes from the last extension alone, in any case, so a folder named "dir.mp4" does
// not count; a name that is only an extension (".gif") or has none ("gif") gives none.
TEST(ExportFormat, FollowsTheExtension) {
    struct Case {
        const char* path;
        ExportFormat format;
    };
    // Percent signs decide between one PNG and numbered frames: "%%" is a literal percent, so
    // "a%%.png" is a single PNG, while one number conversion such as "%05d" or "%d" makes frames;
    // a lone "%", or a conversion in a folder, gives none.
    const std::vector<Case> cases = {
        {"a.gif", ExportFormat::gif},         {"dir.mp4/a.MP4", ExportFormat::mp4},
        {"a.webm", ExportFormat::webm},       {"a.b.wav", ExportFormat::wav},
        {"a.png", ExportFormat::png},         {"a.gif.txt", ExportFormat::none},
        {".gif", ExportFormat::none},         {"gif", ExportFormat::none},
        {"f/%05d.png", ExportFormat::frames}, {"%d.PNG", ExportFormat::frames},
        {"%.png", ExportFormat::none},        {"a%%.png", ExportFormat::png},
        {"a.webp", ExportFormat::webp},       {"f%d/a.png", ExportFormat::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(export_format_for(c.path), c.format) << c.path;
    }
}

// Cumulative times must not drift: per pass the delay may differ by one hundredth, yet the sum
// over all passes must equal the whole run's time rounded down, for paces that divide 100 evenly
// (50) and ones that do not (12, 7, 3).
TEST(ExportTimeline, KeepsTheTotalExact) {
    struct Case {
        std::uint32_t passes_per_second;
        std::uint64_t passes;
    };
    for (const Case c : {Case{12, 12}, Case{12, 1000}, Case{7, 49}, Case{50, 3}, Case{3, 1}}) {
        std::uint64_t delays_cs = 0;
        std::uint64_t samples = 0;
        for (std::uint64_t pass = 1; pass <= c.passes; ++pass) {
            // Each delay is the difference of two cumulative ends, so one pass's rounding is taken
            // back by the next and the sum telescopes to the end of the last pass.
            const std::uint64_t delay = centiseconds_at_pass_end(pass, c.passes_per_second) -
                                        centiseconds_at_pass_end(pass - 1, c.passes_per_second);
            // share is 100 / pace rounded down: 8 at 12 a second, 14 at 7, 2 at 50 and 33 at 3, so
            // every delay is that or one more.
            const std::uint64_t share = 100 / c.passes_per_second;
            EXPECT_TRUE(delay == share || delay == share + 1)
                << c.passes_per_second << "/s, pass " << pass << ": " << delay;
            delays_cs += delay;
            samples += sample_at_pass_end(pass, c.passes_per_second) -
                       sample_at_pass_end(pass - 1, c.passes_per_second);
        }
        // For 7 passes a second over 49 passes the delays must add up to 4900 / 7 = 700
        // hundredths; at 3 a second over one pass, 100 / 3 = 33.
        EXPECT_EQ(delays_cs, c.passes * 100 / c.passes_per_second) << c.passes_per_second;
        EXPECT_EQ(samples, c.passes * EXPORT_SAMPLE_RATE_HZ / c.passes_per_second)
            << c.passes_per_second;
    }
    // 12 passes a second: 8, 8, 9 hundredths again and again.
    EXPECT_EQ(centiseconds_at_pass_end(3, 12), 25u);
    // At 12 passes a second each pass gets 4000 samples, and the sample counts, unlike the
    // hundredths, divide without remainder here.
    EXPECT_EQ(sample_at_pass_end(1, 12), 4000u);
}

// passes_per_frame must keep the frame rate at or under the given most; every case matches the
// pace divided by the most, rounded up: 51 a second at most 50 gives 2 (25.5 frames a second), and
// 1000 at most 60 gives 17, since 16 would make 62.5.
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
    // Each case matches duration times pace divided by 1000, rounded up: 2500 ms at 12 is exactly
    // 30 passes, while 1 ms at 12 (0.012) and 100 ms at 7 (0.7) each still give one pass, so a
    // short duration never yields zero.
    for (const DurationCase c :
         {DurationCase{2500, 12, 30}, DurationCase{1, 12, 1}, DurationCase{1000, 7, 7},
          DurationCase{100, 7, 1}, DurationCase{1001, 1000, 1001}}) {
        EXPECT_EQ(passes_for_duration(c.duration_ms, c.passes_per_second), c.passes)
            << c.duration_ms << " ms at " << c.passes_per_second;
    }
}

// A clip's passes: a pass number as it is, a time the pass whose stretch holds
// it (pass k's is (k - 1) / pace to k / pace); --duration counts from the first
// pass; the earliest end wins.
TEST(ExportTimeline, ClipsCountPassesOrTime) {
    // last is empty when the clip runs to the end of the run.
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        std::uint64_t first;
        std::optional<std::uint64_t> last;
    };
    // At the default 12 passes a second: --from 58s gives 697, the pass whose stretch starts at
    // 696 / 12 = 58 s, and --to 1:05 gives 780, the pass whose stretch ends at 65 s. 0.1s lies
    // inside pass 2 (1/12 to 2/12 s) for both ends, 1:00:00.5 is 3600.5 × 12 = 43206, and
    // --duration 1 from pass 100 takes 12 passes, 100 to 111.
    const std::vector<Case> cases = {
        {"the whole run", {}, 1, std::nullopt},
        {"passes", {"--from", "700", "--to", "800"}, 700, 800},
        {"from pass 0: the start", {"--from", "0"}, 1, std::nullopt},
        {"times", {"--from", "58s", "--to", "1:05"}, 697, 780},
        {"from the start of time", {"--from", "0s", "--to", "10s"}, 1, 120},
        {"times between passes", {"--from", "0.1s", "--to", "0.1s"}, 2, 2},
        {"hours", {"--to", "1:00:00.5"}, 1, 43206},
        {"another pace", {"--speed", "50", "--from", "2s", "--to", "3s"}, 101, 150},
        {"duration from the first", {"--from", "100", "--duration", "1"}, 100, 111},
        {"--to before the duration's end",
         {"--from", "100", "--duration", "5", "--to", "105"},
         100,
         105},
        {"--passes before --to", {"--to", "50", "--passes", "40"}, 1, 40},
    };
    // The case's options go in front of the fixed export and replay file, so the replay file stays
    // the last argument.
    for (const Case& c : cases) {
        std::vector<std::string_view> arguments = {"--export", "a.gif", "r.rep"};
        arguments.insert(arguments.begin(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = parse(arguments);
        ASSERT_EQ(line.action, CommandAction::run) << c.name << ": " << line.error;
        // The pace comes from the parsed options themselves, so --speed 50 moves 2s to pass 101
        // and 3s to pass 150.
        const ExportClip clip = export_clip(line.options, line.options.host.passes_per_second);
        EXPECT_EQ(clip.first, c.first) << c.name;
        EXPECT_EQ(clip.last, c.last) << c.name;
    }
}

// A chapter names passes once the run's chapters are known: a start its first,
// an end its last (none for one that runs on, which ends with the run).
TEST(ExportTimeline, ChaptersNamePasses) {
    // error is the expected start of the message from placing the chapters, or empty when the
    // points must resolve.
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        std::uint64_t first;
        std::optional<std::uint64_t> last;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"from a chapter", {"--from", "ch2"}, 10, std::nullopt, ""},
        {"to a chapter", {"--to", "ch2"}, 1, 19, ""},
        {"one chapter", {"--from", "ch2", "--to", "ch2"}, 10, 19, ""},
        {"the chapter that runs on", {"--from", "ch3", "--to", "ch3"}, 20, std::nullopt, ""},
        {"a chapter to a pass", {"--from", "ch1", "--to", "15"}, 1, 15, ""},
        {"a time to a chapter", {"--from", "0.5s", "--to", "ch1"}, 7, 9, ""},
        {"a chapter the run does not have",
         {"--from", "ch4"},
         1,
         std::nullopt,
         "--from ch4: the run has 3 chapters (zephyra --decode lists them)"},
        {"an end the run does not have", {"--to", "ch9"}, 1, std::nullopt, "--to ch9: the run has"},
    };
    // Chapter 1 starts at pass 1, chapter 2 at 10 and chapter 3 at 20, with the last left running
    // on: chapter 2 therefore ends at 19, and chapter 3 has no end. A start of 0.5s at 12 a second
    // is pass 7, so "a time to a chapter" runs from 7 to 9.
    const std::vector<ChapterStart> starts = {
        {1, ChapterKind::line}, {10, ChapterKind::circle}, {20, ChapterKind::live}};
    for (const Case& c : cases) {
        std::vector<std::string_view> arguments = {"--export", "a.gif", "r.rep"};
        arguments.insert(arguments.begin(), c.arguments.begin(), c.arguments.end());
        CommandLine line = parse(arguments);
        ASSERT_EQ(line.action, CommandAction::run) << c.name << ": " << line.error;
        // Parsing accepts any chN without knowing the run; the chapters are filled in afterwards,
        // and only place_chapter_points checks the numbers against them, which is where ch4 and
        // ch9 are refused for a run of 3.
        line.options.host.chapters = make_chapters(starts, {}, CHAPTER_RUNS_ON);
        const std::string error = place_chapter_points(line.options);
        // starts_with an empty prefix always holds, so the comparison of emptiness is what fails
        // an accepted case that produced an error, or a refused one that did not.
        EXPECT_TRUE(error.starts_with(c.error) && (error.empty() == c.error.empty()))
            << c.name << ": " << error;
        if (!error.empty()) {
            continue;
        }
        const ExportClip clip = export_clip(line.options, line.options.host.passes_per_second);
        EXPECT_EQ(clip.first, c.first) << c.name;
        EXPECT_EQ(clip.last, c.last) << c.name;
    }
}

// The pattern is filled as printf fills a number: "%05d" pads with zeros to five figures but
// widens for 1234567, "%3d" pads with spaces, and "%%" becomes one "%".
TEST(ExportFormat, FrameFileNames) {
    struct Case {
        const char* pattern;
        std::uint64_t number;
        const char* name;
    };
    for (const Case& c :
         {Case{"frames/%05d.png", 7, "frames/00007.png"},
          Case{"frames/%05d.png", 1234567, "frames/1234567.png"}, Case{"a%d.png", 12, "a12.png"},
          Case{"a%3d.png", 5, "a  5.png"}, Case{"100%%-%02d.png", 3, "100%-03.png"}}) {
        EXPECT_EQ(frame_file_name(c.pattern, c.number), c.name) << c.pattern;
    }
}

// At the screenshot's exact 5 x 12 blocks the filter has nothing to smooth: it is
// the screenshot's picture.
TEST(PictureScale, WholeBlocksAreTheScreenshot) {
    // 3200 x 2400 is exactly 5 × 640 by 12 × 200, so every output pixel lies wholly inside one
    // picture pixel and only empty and full coverage can occur.
    const PictureScale scale = plan_picture_scale(3200, 2400);
    EXPECT_EQ(coverage_levels(scale), (std::vector<std::uint8_t>{0, COVERAGE_FULL}));
    const auto frame = noise_frame(3);
    const auto coverage = coverage_of(scale, frame);
    // The screenshot is built at the same 5 x 12 blocks, so its pixel i is the coverage's pixel i,
    // three bytes at i * 3.
    const auto rgb = picture_rgb(frame, DEFAULT_FOREGROUND_RGB, 5, 12);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        // Only the red byte of each triple is read, so the check counts on the default
        // foreground's red being 0xFF and the background's not.
        ASSERT_EQ(coverage[i] == COVERAGE_FULL, rgb[i * 3] == 0xFF) << "pixel " << i;
        ASSERT_TRUE(coverage[i] == 0 || coverage[i] == COVERAGE_FULL) << "pixel " << i;
    }
}

// The share of light that an output pixel's coverage stands for: the coverage
// itself, or for the area filter its sRGB encoding undone.
double light_of(const PictureScale& scale, std::uint8_t coverage) {
    // level is the coverage as a fraction of full; only the area filter (linear_light) stores its
    // coverage encoded.
    const double level = static_cast<double>(coverage) / COVERAGE_FULL;
    if (!scale.linear_light) {
        return level;
    }
    // The standard sRGB decoding: below 0.04045 a straight line (0.04 gives about 0.0031), above
    // it a power curve, so a coverage of half gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214 of
    // the light.
    return level <= 0.04045 ? level / 12.92 : std::pow((level + 0.055) / 1.055, 2.4);
}

// Every picture pixel keeps its share of the output: one lit pixel covers, in
// sum, the area of its block (as light, for the thumbnails' area filter),
// wherever it lies and whatever the size; bars beside a picture of another shape
// stay background.
TEST(PictureScale, EachPixelKeepsItsArea) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        double tolerance;  // of a block, besides a pixel's worth at the picture's edge
    };
    for (const Case c : {Case{640, 480, 0.03}, Case{1280, 960, 0.03}, Case{1000, 750, 0.03},
                         Case{1920, 1080, 0.03}, Case{160, 120, 0.03}, Case{320, 240, 0.03},
                         Case{501, 377, 0.03}, Case{200, 400, 0.03}}) {
        const PictureScale scale = plan_picture_scale(c.width, c.height);
        const Rect picture = scale.picture;
        // block is the area, in output pixels, that one picture pixel maps to; a picture rectangle
        // of 1280 x 960 gives 2 × 4.8 = 9.6.
        const double block = static_cast<double>(picture.w) / PICTURE_WIDTH *
                             static_cast<double>(picture.h) / PICTURE_HEIGHT;
        // The encoded sharp filter may be off by one more output pixel's worth on top of the 3 %,
        // while the area filter must meet the 3 % alone.
        const double edge = scale.linear_light ? 0.0 : 1.0;
        // Both corners of the picture and two pixels inside it, so edge pixels whose blocks are
        // cut by the picture's border are also summed.
        for (const auto& [x, y] : {test::Pixel{0, 0}, test::Pixel{321, 77}, test::Pixel{639, 199},
                                   test::Pixel{100, 150}}) {
            test::reset_world();
            test::light({{x, y}});
            const FrameImage image = frame_image();
            const std::vector<std::uint8_t> frame(image.begin(), image.end());
            const auto coverage = coverage_of(scale, frame);
            double sum = 0.0;
            for (const std::uint8_t level : coverage) {
                sum += light_of(scale, level);
            }
            EXPECT_NEAR(sum, block, block * c.tolerance + edge)
                << c.width << "x" << c.height << " pixel " << x << "," << y;
            // Every output pixel outside the picture rectangle must stay at zero, which checks the
            // bars of shapes such as 1920 x 1080 and 200 x 400 that differ from the picture's.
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

// For every one-pixel line of the picture (down a column, or across a row), the
// brightest output pixel where it lies. Lines eight apart are drawn together:
// their output pixels never meet, even at the smallest size.
std::vector<std::uint8_t> brightest_of_lines(const PictureScale& scale, bool across) {
    constexpr int APART = 8;
    const int lines = across ? PICTURE_HEIGHT : PICTURE_WIDTH;
    const Rect& picture = scale.picture;
    const int size = across ? picture.h : picture.w;
    std::vector<std::uint8_t> brightest(static_cast<std::size_t>(lines));
    // Eight rounds, each resetting the world and drawing every eighth line starting at first, so
    // that all lines are drawn once over the rounds.
    for (int first = 0; first < APART; ++first) {
        test::reset_world();
        test::PixelSet drawn;
        for (int at = first; at < lines; at += APART) {
            for (int i = 0; i < (across ? PICTURE_WIDTH : PICTURE_HEIGHT); ++i) {
                drawn.insert(across ? test::Pixel{i, at} : test::Pixel{at, i});
            }
        }
        test::light(drawn);
        const FrameImage image = frame_image();
        const std::vector<std::uint8_t> frame(image.begin(), image.end());
        const auto coverage = coverage_of(scale, frame);
        // For each drawn line the search window is the output span its index maps to, widened by
        // one each side and clamped: with a picture 120 rows high, row 5 gives from 5 × 120 / 200
        // - 1 = 2 and to 6 × 120 / 200 + 1 = 4.
        for (int at = first; at < lines; at += APART) {
            // The output columns (rows) that the line's span reaches, with one
            // to spare each side.
            const int from = std::max(0, at * size / lines - 1);
            const int to = std::min(size - 1, (at + 1) * size / lines + 1);
            std::uint8_t most = 0;
            for (int out = from; out <= to; ++out) {
                for (int along = 0; along < (across ? picture.w : picture.h); ++along) {
                    const int x = picture.x + (across ? along : out);
                    const int y = picture.y + (across ? out : along);
                    // The coverage covers the whole output, bars included, so positions inside the
                    // picture are offset by its x and y and indexed with the output's full width.
                    most = std::max(most, coverage[static_cast<std::size_t>(y * scale.width + x)]);
                }
            }
            brightest[static_cast<std::size_t>(at)] = most;
        }
    }
    return brightest;
}

// Below 640 columns every one-pixel line, across or down, stays visible at
// least at the brightness of its share of light; sampling the pixel under each
// output pixel's centre would drop most of the columns. At sizes just above
// the picture's, nearest keeps every line at full strength.
TEST(PictureScale, OnePixelLinesStayVisible) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        ScaleFilter filter;
        // The thresholds depend on the size: a line's share of light is smaller when more picture
        // pixels fall into each output pixel, while nearest at 641 x 481 must keep every line at
        // full coverage.
        std::uint8_t faintest;  // the least that every line must reach
    };
    for (const Case c :
         {Case{160, 120, ScaleFilter::sharp, 128}, Case{200, 150, ScaleFilter::sharp, 96},
          Case{320, 240, ScaleFilter::sharp, 180}, Case{641, 481, ScaleFilter::nearest, 255}}) {
        const PictureScale scale = plan_picture_scale(c.width, c.height, c.filter);
        for (const bool across : {false, true}) {
            const auto brightest = brightest_of_lines(scale, across);
            for (std::size_t at = 0; at < brightest.size(); ++at) {
                ASSERT_GE(brightest[at], c.faintest)
                    << c.width << "x" << c.height << ": the line "
                    << (across ? "across row " : "down column ") << at;
            }
        }
    }
    // Sampling with nearest at 160 wide is the case the sharp filter avoids: 480 of the 640
    // columns, three in four, must vanish completely.
    const auto sampled =
        brightest_of_lines(plan_picture_scale(160, 120, ScaleFilter::nearest), false);
    EXPECT_EQ(std::count(sampled.begin(), sampled.end(), 0), PICTURE_WIDTH * 3 / 4)
        << "nearest at 160 wide keeps a column in four";
    // Just above the picture's size, nearest produces only empty and full coverage, with no shades
    // in between.
    EXPECT_EQ(coverage_levels(plan_picture_scale(641, 481, ScaleFilter::nearest)),
              (std::vector<std::uint8_t>{0, COVERAGE_FULL}));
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
        // coverage_levels is the filter's own forecast of every byte it can write; the size bounds
        // it, from 2 levels at whole blocks up to 256 at an odd size.
        const auto levels = coverage_levels(scale);
        EXPECT_LE(levels.size(), c.most_levels) << c.width << "x" << c.height;
        const std::set<std::uint8_t> allowed(levels.begin(), levels.end());
        std::set<std::uint8_t> shown;
        // Three noise frames give many arrangements of lit pixels, and every level any of them
        // shows must be one of the forecast levels.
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
    // 1000 x 750 can produce up to 256 levels, so the palette must be cut down to 16 chosen ones,
    // running from 0 through 17 up to full.
    const PictureScale odd = plan_picture_scale(1000, 750);
    const auto sixteen = palette_levels(odd, 16);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen.front(), 0);
    EXPECT_EQ(sixteen[1], 17);
    EXPECT_EQ(sixteen.back(), COVERAGE_FULL);
    // nearest maps each coverage byte to the index of the closest palette level: 8 is 8 from 0 and
    // 9 from 17, so it takes index 0, while 9 is 9 from 0 and 8 from 17, so it takes index 1.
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
    // At 640 x 480 the filter yields at most 16 levels, so asking for 16 returns exactly the
    // forecast levels with nothing merged.
    EXPECT_EQ(palette_levels(gif, 16), coverage_levels(gif)) << "few enough: kept exactly";
}

TEST(PictureScale, ShadesBlendTowardsTheForeground) {
    const Rgb red = RGBI_PALETTE[4];
    struct Case {
        std::uint8_t coverage;
        Rgb colour;
    };
    // No coverage is the background, full coverage is the foreground, and a shade in between
    // scales with coverage: 64 gives 43, which is the 85 of coverage 128 halved and rounded up.
    for (const Case c : {Case{0, BACKGROUND_RGB}, Case{COVERAGE_FULL, red}, Case{128, {85, 0, 0}},
                         Case{64, {43, 0, 0}}}) {
        const Rgb shade = coverage_colour(c.coverage, red);
        EXPECT_EQ(shade.r, c.colour.r) << int{c.coverage};
        EXPECT_EQ(shade.g, c.colour.g) << int{c.coverage};
        EXPECT_EQ(shade.b, c.colour.b) << int{c.coverage};
    }
}

// A file's tone swells in where it starts and dies away where it stops, each
// over the fade, and is silent after: no step, and none of the coupling filter's
// slow return to zero, is heard. A synthesiser without the fade (the window's)
// starts and stops at the wave's own edges.
TEST(ToneSynth, FadesInAndOut) {
    constexpr double RATE_HZ = 48000.0;
    // The fade's length in samples is truncated by the cast; each buffer of 9600 samples is a
    // fifth of a second at 48000 a second.
    const auto fade = static_cast<std::size_t>(TONE_FADE_SECONDS * RATE_HZ);
    // Three divisors give three different waves, each checked at both its start and its stop.
    for (const std::uint16_t divisor :
         {std::uint16_t{400}, std::uint16_t{8000}, std::uint16_t{60000}}) {
        ToneSynth synth;
        synth_start(synth, RATE_HZ, LOUDEST_SWING, TONE_FADE_SECONDS);
        std::vector<float> on(9600);
        // The same synthesiser renders the tone on and then off, so the stop's fade continues from
        // the state the first buffer left.
        synth_set(synth, true, divisor);
        synth_render(synth, on);
        // The wave never strays further than this from its centre (tone_synth.h).
        const double loudest = LOUDEST_SWING * 1.2;
        for (std::size_t i = 0; i < fade; ++i) {
            // During the fade-in, sample i may reach at most (i + 1) / fade of the loudest swing,
            // a straight ramp from near zero.
            ASSERT_LE(std::abs(on[i]), loudest * static_cast<double>(i + 1) / fade)
                << divisor << ": sample " << i << " of the start";
        }
        std::vector<float> off(9600);
        synth_set(synth, false, divisor);
        synth_render(synth, off);
        for (std::size_t i = 0; i < off.size(); ++i) {
            // The fade-out bound falls from the loudest swing at the stop to zero over the fade,
            // and every sample after it must be exactly silent.
            const double most = i < fade ? loudest * static_cast<double>(fade - i) / fade : 0.0;
            ASSERT_LE(std::abs(off[i]), most) << divisor << ": sample " << i << " after the stop";
        }
    }
}

TEST(ExportProgress, Lines) {
    struct Case {
        const char* name;
        ExportProgress progress;
        std::string line;
    };
    // Each progress holds the passes, the output's seconds, the seconds taken and the share done
    // when known. The speed is output over taken: 102.83 / 0.5 gives 206x, 5.0 / 2.0 gives 2.5x,
    // and no time taken shows "-". Half done after 4000 s leaves another 4000 s, shown as 1:06:40,
    // and the bar fills 10 of its 20 cells at 50%.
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
    // Each exported file is its name and its size in bytes.
    const std::vector<ExportedFile> one = {{"demo.gif", 561615}};
    // 561615 bytes are 548.45 KiB, shown as 548.5, and 66.7 s of output in 0.5 s is 133.4, shown
    // as 133x.
    EXPECT_EQ(summary_line({800, 66.7, 0.5, std::nullopt}, one),
              "zephyra: demo.gif (548.5 KiB): 800 passes, 66.7 s of output in 0.5 s, 133x real "
              "time");
    // Sizes under a KiB stay in bytes, 3 × 1024 × 1024 bytes show as 3.0 MiB, one pass is
    // singular, and 0.1 s of output in 0.4 s is 0.25x.
    const std::vector<ExportedFile> two = {{"a.wav", 900}, {"a.mp4", 3 * 1024 * 1024}};
    EXPECT_EQ(summary_line({1, 0.1, 0.4, std::nullopt}, two),
              "zephyra: a.wav (900 bytes), a.mp4 (3.0 MiB): 1 pass, 0.1 s of output in 0.4 s, "
              "0.25x real time");
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Clips as people post them, each against straight runs of the same replay:
// what their files say of themselves (and that it makes them again), several
// files from one run, a part of the picture, other colours, unchanging stretches
// left out, a frame rate, WebP beside GIF, and a video that every player plays,
// its pictures as long as its sound.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <sstream>

#include "export_support.h"
#include "outputs/export/export_crop.h"
#include "outputs/export/export_timeline.h"
#include "platform/palette.h"
#include "test_support.h"
#include "view/picture_rgb.h"

namespace zephyra {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The command a file's comment gives for making it again: its options, the
// replay left out (it is the last word).
std::vector<std::string> remaking_arguments(const std::string& comment) {
    const std::size_t start = comment.find("; zephyra ");
    const std::size_t end = comment.find("; Zephyra ");
    EXPECT_NE(start, std::string::npos) << comment;
    std::istringstream words(comment.substr(start + 10, end - start - 10));
    std::vector<std::string> arguments;
    for (std::string word; words >> word;) {
        arguments.push_back(word);
    }
    arguments.pop_back();
    return arguments;
}

std::string comment_of(const std::string& path) {
    const std::string extension = fs::path(path).extension().string();
    if (extension == ".gif") {
        return decode_gif(path).comment;
    }
    if (extension == ".png") {
        return read_png(path).comment;
    }
    return decode_media(path).comment;
}

// Makes the file again as its comment says, from the same replay, and compares.
void expect_remade(const std::string& path, const std::string& replay, const std::string& name) {
    const std::string comment = comment_of(path);
    std::vector<std::string> arguments = remaking_arguments(comment);
    const std::string again = output_path("again" + fs::path(path).extension().string());
    arguments.insert(arguments.end(), {"--export", again, replay});
    const auto result = run_zephyra(arguments);
    ASSERT_EQ(result.exit_status, 0) << name << ": " << result.err;
    EXPECT_TRUE(read_file(path) == read_file(again))
        << name << ": " << comment << " does not make the same file";
}

// A file says which passes it holds, as they ended, and the options that make
// it byte for byte: the clip, the run's own options and every setting of its
// format that is not the default.
TEST(Clips, FilesSayWhatTheyHoldAndHowToMakeThemAgain) {
    const std::string freehand = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/freehand.rep";
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    struct Case {
        const char* name;
        std::string replay;
        std::vector<std::string> options;
        const char* file;
        std::string holds;    // the words after the pace
        std::string command;  // the options the comment gives
    };
    const std::vector<Case> cases = {
        {"--passes", demo, {"--passes", "40"}, "p.gif", "passes 1 to 40", "--seed 1 --to 40"},
        {"--max-events",
         demo,
         {"--max-events", "30"},
         "e.wav",
         "passes 1 to 29, to the event limit 30",
         "--seed 1 --max-events 30"},
        {"a clip past the replay's end",
         freehand,
         {"--from", "280", "--to", "500"},
         "f.gif",
         "passes 280 to 290, to the run's end",
         "--seed 1 --from 280"},
        {"a video's settings",
         demo,
         {"--to", "30", "--quality", "20", "--volume", "55", "--filter", "nearest", "--hold", "1.5",
          "--export-size", "320x240"},
         "v.webm",
         "passes 1 to 30",
         "--seed 1 --to 30 --export-size 320x240 --filter nearest --hold 1.5 --quality 20 "
         "--volume 55"},
        {"a picture's settings",
         demo,
         {"--to", "30", "--crop", "100,20,200,100", "--colours", "yellow,#102030", "--loop-count",
          "2", "--fps", "6", "--idle-limit", "0.5"},
         "c.gif",
         "passes 1 to 30",
         "--seed 1 --to 30 --crop 100,20,200,100 --colours #FFFF55,#102030 --idle-limit 0.5 --fps "
         "6 --loop-count 2"},
        {"the final picture",
         freehand,
         {},
         "p.png",
         "passes 1 to 290, to the run's end",
         "--seed 1"},
    };
    for (const Case& c : cases) {
        const std::string path = output_path(c.file);
        std::vector<std::string> arguments = {"--seed", "1"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"--export", path, c.replay});
        const auto result = run_zephyra(arguments);
        ASSERT_EQ(result.exit_status, 0) << c.name << ": " << result.err;
        const std::string comment = comment_of(path);
        const std::string where =
            "replay " + fs::path(c.replay).filename().string() + ", seed 1, 12 passes a second, ";
        EXPECT_TRUE(comment.starts_with(where + c.holds + "; zephyra " + c.command + " "))
            << c.name << ": " << comment;
        EXPECT_NE(result.err.find(where + c.holds + "\n"), std::string::npos)
            << c.name << ": the summary says the same: " << result.err;
        expect_remade(path, c.replay, c.name);
    }
}

// A run ended by a stop signal holds the passes it reached, and says so: its
// command reaches the same pass.
TEST(Clips, AStoppedRunSaysWhereItStopped) {
    const fs::path dir = fresh_folder("stopped-clip");
    const std::string replay = write_temp_file("endless.rep", "F1A");
    for (const char* name : {"out.gif", "out.webm"}) {
        const std::string path = (dir / name).string();
        const auto child =
            spawn_zephyra({"--seed", "1", "--duration", "100000", "--export", path, replay});
        EXPECT_TRUE(wait_for_open_files(child.pid, dir.string(), 1, 100000));
        kill(child.pid, SIGTERM);
        const auto result = wait_for(child);
        ASSERT_EQ(result.exit_status, 143) << result.err;
        const std::string comment = comment_of(path);
        EXPECT_EQ(comment.find("100000"), std::string::npos) << comment;
        EXPECT_NE(comment.find("; zephyra --seed 1 --to "), std::string::npos) << comment;
        expect_remade(path, replay, name);
    }
}

// A video's pictures last exactly as long as its sound at every pace, the last
// picture to the end of its stretch though frames take several passes.
TEST(Clips, VideoPicturesLastAsLongAsTheSound) {
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    struct Case {
        const char* speed;
        const char* file;
    };
    for (const Case& c : {Case{"12", "a.mp4"}, Case{"1000", "b.mp4"}, Case{"2000", "c.mp4"},
                          Case{"1000", "d.webm"}, Case{"7", "e.webm"}}) {
        const std::string path = output_path(c.file);
        const auto result =
            run_zephyra({"--seed", "1", "--to", "120", "--speed", c.speed, "--export", path, demo});
        ASSERT_EQ(result.exit_status, 0) << result.err;
        const DecodedMedia media = decode_media(path);
        const double seconds = 120.0 / std::stod(c.speed);
        // As the container has them: a WebM's times are whole milliseconds, and its
        // pictures start after the sound encoder's lead-in.
        EXPECT_NEAR(media.video_end_seconds - media.frame_seconds.front(), seconds, 0.0015)
            << c.file << " at " << c.speed;
        EXPECT_NEAR(media.sound_seconds, media.video_end_seconds, 0.0015)
            << c.file << " at " << c.speed;
    }
}

// Every --quality makes an MP4 that browsers and phones play: 4:2:0 in the Main
// or High profile; the files grow as the quality rises.
TEST(Clips, EveryQualityMakesAPlayableVideo) {
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    constexpr int MAIN_PROFILE = 77;
    constexpr int HIGH_PROFILE = 100;
    std::uintmax_t larger = 0;
    for (const char* quality : {"51", "40", "28", "10", "1", "0"}) {
        const std::string path = output_path(std::string("q") + quality + ".mp4");
        const auto result = run_zephyra({"--seed", "1", "--to", "36", "--export-size", "320x240",
                                         "--quality", quality, "--export", path, demo});
        ASSERT_EQ(result.exit_status, 0) << result.err;
        const DecodedMedia media = decode_media(path);
        EXPECT_EQ(media.pixel_format, "yuv420p") << quality;
        EXPECT_TRUE(media.video_profile == MAIN_PROFILE || media.video_profile == HIGH_PROFILE)
            << quality << ": profile " << media.video_profile;
        const std::uintmax_t size = fs::file_size(path);
        EXPECT_GE(size, larger) << "--quality " << quality << " is smaller than the one before";
        larger = size;
    }
}

// One run makes several files, each as a run of its own makes it.
TEST(Clips, SeveralFilesFromOneRunAreTheSingleRunsFiles) {
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    const std::vector<std::string> names = {"m.gif", "m.webp", "m.wav", "m.png", "m.webm"};
    const std::vector<std::string> clip = {"--seed", "1", "--from", "50", "--to", "90"};
    std::vector<std::string> together = clip;
    for (const std::string& name : names) {
        together.insert(together.end(), {"--export", output_path("all-" + name)});
    }
    together.push_back(demo);
    const auto all = run_zephyra(together);
    ASSERT_EQ(all.exit_status, 0) << all.err;
    for (const std::string& name : names) {
        std::vector<std::string> alone = clip;
        alone.insert(alone.end(), {"--export", output_path("one-" + name), demo});
        ASSERT_EQ(run_zephyra(alone).exit_status, 0) << name;
        EXPECT_TRUE(read_file(output_path("all-" + name)) == read_file(output_path("one-" + name)))
            << name << " differs from its own run's";
    }
}

// --crop shows at least the part asked for, widened to the pictures' shape:
// at whole blocks of the screen's pixel shape, every pixel of the PNG is the
// picture's pixel under it.
TEST(Clips, CropShowsThePartOfThePicture) {
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    struct Case {
        const char* name;
        const char* crop;
        const char* size;
        int x;  // the part shown, its top left corner, in 5 x 12 blocks
        int y;
    };
    for (const Case& c : {Case{"its own shape", "100,50,160,50", "800x600", 100, 50},
                          Case{"widened", "200,50,40,50", "800x600", 140, 50},
                          Case{"heightened at the top", "0,0,160,20", "800x600", 0, 0}}) {
        const std::string path = output_path("crop.png");
        const auto result = run_zephyra({"--seed", "1", "--no-mouse", "--passes", "300", "--crop",
                                         c.crop, "--export-size", c.size, "--filter", "nearest",
                                         "--colours", "white,black", "--export", path, demo});
        ASSERT_EQ(result.exit_status, 0) << c.name << ": " << result.err;
        const std::vector<std::uint8_t> frame = headless_picture(read_file(demo), 300);
        const RgbPicture whole = picture_rgb(frame, foreground_rgb(-1), 1, 1);
        const PngRead png = read_png(path);
        ASSERT_EQ(png.width, 800);
        RgbPicture expected;
        for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
                const auto at = static_cast<std::ptrdiff_t>((c.y + y / 12) * 640 + c.x + x / 5) * 3;
                expected.insert(expected.end(), whole.begin() + at, whole.begin() + at + 3);
            }
        }
        EXPECT_EQ(first_difference(png.rgb, expected, png.width), "") << c.name;
    }
}

// --crop auto finds the smallest part, with its margin, that holds every pixel
// lit during the clip, and names it.
TEST(Clips, AutomaticCropHoldsAllTheClipDraws) {
    const std::string gif = output_path("auto.gif");
    const Recording run = export_run(SHAPES, gif, {"--crop", "auto", "--from", "3"});
    const std::string comment = decode_gif(gif).comment;
    const std::size_t at = comment.find("--crop ");
    ASSERT_NE(at, std::string::npos) << comment;
    PictureBox box;
    char comma = 0;
    std::istringstream(comment.substr(at + 7)) >> box.x >> comma >> box.y >> comma >> box.w >>
        comma >> box.h;
    int left = 640;
    int right = -1;
    int top = 200;
    int bottom = -1;
    std::vector<Shown> clip(run.after_pass.begin() + 2, run.after_pass.end());
    clip.push_back(run.at_end);
    for (const Shown& shown : clip) {
        const RgbPicture rgb = picture_rgb(shown.memory, DEFAULT_FOREGROUND_RGB, 1, 1);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (rgb[static_cast<std::size_t>(y * 640 + x) * 3 + 1] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
    }
    ASSERT_GE(right, left) << "the clip draws";
    EXPECT_EQ(box.x, std::max(0, left - CROP_MARGIN_COLUMNS));
    EXPECT_EQ(box.y, std::max(0, top - CROP_MARGIN_ROWS));
    EXPECT_EQ(box.x + box.w, std::min(640, right + 1 + CROP_MARGIN_COLUMNS));
    EXPECT_EQ(box.y + box.h, std::min(200, bottom + 1 + CROP_MARGIN_ROWS));
}

std::string first_mismatch(const std::vector<std::uint8_t>& got,
                           const std::vector<std::uint8_t>& expected) {
    if (got.size() != expected.size()) {
        return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
    }
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    return at == static_cast<std::ptrdiff_t>(got.size())
               ? "none"
               : std::to_string(at) + ": " + std::to_string(got[static_cast<std::size_t>(at)]) +
                     " for " + std::to_string(expected[static_cast<std::size_t>(at)]);
}

// --colours: the picture in the colours chosen, the foreground's shades
// blending towards the background; a clear background keeps each shade's
// opacity in a PNG and a WebP, and in a GIF clears what is less than half lit.
TEST(Clips, ColoursAsChosen) {
    const Rgb yellow = RGBI_PALETTE[14];
    const Rgb navy{0x10, 0x20, 0x30};
    const std::string png = output_path("colours.png");
    const std::string gif = output_path("colours.gif");
    const std::string webp = output_path("colours.webp");
    const PictureScale scale = plan_picture_scale(640, 480);
    const Recording run =
        export_run(SHAPES, png, {"--colours", "Yellow,#102030", "--export-size", "640x480"});
    const std::vector<std::uint8_t> coverage = coverage_of(run.at_end, scale);
    RgbPicture expected;
    for (const std::uint8_t level : coverage) {
        const Rgb colour = coverage_colour(level, yellow, navy);
        expected.insert(expected.end(), {colour.r, colour.g, colour.b});
    }
    EXPECT_EQ(first_difference(read_png(png).rgb, expected, 640), "") << "chosen colours";

    export_run(SHAPES, gif,
               {"--colours", "replay,transparent", "--export", png, "--export", webp,
                "--export-size", "640x480"});
    const PngRead clear = read_png(png);
    EXPECT_TRUE(clear.alpha == coverage) << "a PNG's opacity is the coverage, first not at "
                                         << first_mismatch(clear.alpha, coverage);
    const GifMovie movie = decode_gif(gif);
    const WebpMovie animation = decode_webp(webp);
    ASSERT_EQ(movie.opacity.size(), stretches(run));
    ASSERT_EQ(animation.opacity.size(), stretches(run));
    const auto levels = nearest_level(palette_levels(scale, 16));
    const auto palette = palette_levels(scale, 16);
    for (std::size_t k = 0; k < movie.opacity.size(); ++k) {
        const Shown& shown = k < run.after_pass.size() ? run.after_pass[k] : run.at_end;
        const std::vector<std::uint8_t> frame = coverage_of(shown, scale);
        std::vector<std::uint8_t> half(frame.size());
        std::vector<std::uint8_t> shades(frame.size());
        for (std::size_t i = 0; i < frame.size(); ++i) {
            half[i] = frame[i] >= 128 ? 255 : 0;
            shades[i] = palette[levels[frame[i]]];
        }
        EXPECT_TRUE(movie.opacity[k] == half)
            << "GIF frame " << k << ", first at " << first_mismatch(movie.opacity[k], half);
        EXPECT_TRUE(animation.opacity[k] == shades)
            << "WebP frame " << k << ", first at " << first_mismatch(animation.opacity[k], shades);
    }
}

// Idle stretches: where the picture and the tone stay as they are, the files
// show them for no longer than --idle-limit; the rest of the run is as it was.
TEST(Clips, UnchangingStretchesAreCut) {
    // Ten passes of a tone that follows the cursor over a blank picture, F8 off,
    // then blank and silent for 12 passes (an unchanging stretch of 13 with the
    // F8's), then freehand draws.
    const std::string replay =
        repeated("^M", 10) + "^B" + repeated("^M", 12) + "F" + repeated("^P", 6) + "^x";
    const std::string gif = output_path("idle.gif");
    const std::string wav = output_path("idle.wav");
    const Recording run = export_run(replay, gif, {"--idle-limit", "0.25", "--export", wav});
    // The stretches kept: a pass whose picture and tone differ from the one
    // before, and at most three (0.25 s) showing the same.
    std::vector<std::size_t> kept;
    std::size_t same_run = 0;
    for (std::size_t k = 0; k < run.after_pass.size(); ++k) {
        const bool unchanged = k > 0 && same(run.after_pass[k], run.after_pass[k - 1]) &&
                               run.sounding[k] == run.sounding[k - 1] &&
                               run.divisor[k] == run.divisor[k - 1];
        same_run = unchanged ? same_run + 1 : 1;
        if (same_run <= 3) {
            kept.push_back(k);
        }
    }
    ASSERT_LT(kept.size() + 8, run.after_pass.size()) << "the replay has an unchanging stretch";
    const GifMovie movie = decode_gif(gif);
    const PictureScale scale = plan_picture_scale(640, 480);
    const std::size_t closing = same(run.at_end, run.after_pass.back()) ? 0 : 1;
    ASSERT_EQ(movie.frames.size(), kept.size() + closing) << "the kept passes, the final picture";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(
            first_difference(movie.frames[i], gif_rendering(run.after_pass[kept[i]], scale), 640),
            "")
            << "frame " << i << ", pass " << kept[i] + 1;
    }
    const int delays = std::accumulate(movie.delays_cs.begin(), movie.delays_cs.end(), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(delays),
              centiseconds_at_pass_end(kept.size() + closing, PACE));
    EXPECT_EQ(decode_media(wav).sound.size(), sample_at_pass_end(kept.size() + closing, PACE));
}

// --fps: frames of several passes, each the picture after its last pass.
TEST(Clips, AFrameRateGivesFramesOfSeveralPasses) {
    const std::string gif = output_path("fps.gif");
    const std::string mp4 = output_path("fps.mp4");
    const Recording run = export_run(SHAPES, gif, {"--fps", "4", "--export", mp4});
    const GifMovie movie = decode_gif(gif);
    const PictureScale scale = plan_picture_scale(640, 480);
    ASSERT_EQ(movie.frames.size(), 9u)
        << "22 passes at 3 a frame, the last pass's, then the final picture";
    for (std::size_t i = 0; i + 1 < movie.frames.size(); ++i) {
        const std::size_t pass = std::min<std::size_t>(3 * (i + 1), 22);
        EXPECT_EQ(
            first_difference(movie.frames[i], gif_rendering(run.after_pass[pass - 1], scale), 640),
            "")
            << "frame " << i;
    }
    EXPECT_EQ(movie.delays_cs[0], 25);
    const DecodedMedia media = decode_media(mp4);
    ASSERT_EQ(media.frame_seconds.size(), 9u);
    EXPECT_NEAR(media.frame_seconds[1] - media.frame_seconds[0], 0.25, 0.001);
}

// A WebP has the GIF's pixels and times, plays as often as asked, says where it
// came from, and is smaller.
TEST(Clips, WebpIsTheGifSmaller) {
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    const std::string gif = output_path("same.gif");
    const std::string webp = output_path("same.webp");
    const auto result = run_zephyra({"--seed", "1", "--to", "150", "--loop-count", "3", "--hold",
                                     "1", "--export", gif, "--export", webp, demo});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const GifMovie movie = decode_gif(gif);
    const WebpMovie animation = decode_webp(webp);
    // The WebP's frames are the GIF's, but that a frame that changes nothing
    // lengthens the one before it: each GIF frame, at its middle, is what the
    // WebP shows then.
    int gif_ms = 0;
    for (std::size_t k = 0; k < movie.frames.size(); ++k) {
        const int middle = gif_ms + movie.delays_cs[k] * 5;
        const auto shown =
            std::upper_bound(animation.start_ms.begin(), animation.start_ms.end(), middle) -
            animation.start_ms.begin() - 1;
        ASSERT_LT(static_cast<std::size_t>(shown), animation.frames.size()) << k;
        EXPECT_EQ(first_difference(animation.frames[static_cast<std::size_t>(shown)],
                                   movie.frames[k], 640),
                  "")
            << "GIF frame " << k;
        gif_ms += movie.delays_cs[k] * 10;
    }
    EXPECT_EQ(animation.start_ms.back(), 150 * 1000 / 12 + 1000) << "the clip and its hold";
    EXPECT_EQ(animation.loop_count, 3);
    EXPECT_EQ(movie.repeats, 2);
    EXPECT_NE(animation.xmp.find(movie.comment.substr(0, 60)), std::string::npos) << animation.xmp;
    EXPECT_LT(fs::file_size(webp), fs::file_size(gif));
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Whole exports, decoded again with the libraries that wrote them: every frame
// of a GIF against the picture after its pass, the videos' frames and times and
// their last frame against the final picture, the tone's pitch and timing in
// every format that carries it, the same file from the same run, the PNG, the
// end by a signal, and what standard error shows.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "backends/headless/headless_host.h"
#include "export_support.h"
#include "host/run_hook.h"
#include "outputs/export/export_timeline.h"
#include "outputs/export/media_writer.h"
#include "outputs/export/run_export.h"
#include "platform/adapter_memory.h"
#include "platform/palette.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "shell/reckoning.h"
#include "shell/run.h"
#include "test_support.h"
#include "view/picture_rgb.h"
#include "view/picture_scale.h"
#include "view/shades.h"
#include "view/tone_synth.h"

namespace zephyra {
namespace {

using namespace test;
namespace fs = std::filesystem;

TEST(Export, GifFramesArePassesAtTheRunsPace) {
    const std::string path = output_path("shapes.gif");
    const Recording run = export_run(SHAPES, path);
    ASSERT_EQ(run.after_pass.size(), 22u);
    ASSERT_FALSE(same(run.at_end, run.after_pass.back())) << "the replay ends with a change";
    const GifMovie movie = decode_gif(path);
    ASSERT_EQ(movie.width, 640);
    ASSERT_EQ(movie.height, 480);
    ASSERT_EQ(movie.frames.size(), stretches(run)) << "a frame a pass, then the final picture";
    EXPECT_EQ(movie.repeats, 0) << "it loops for ever";
    const PictureScale scale = plan_picture_scale(640, 480);
    for (std::size_t k = 1; k <= run.after_pass.size(); ++k) {
        EXPECT_EQ(
            first_difference(movie.frames[k - 1], gif_rendering(run.after_pass[k - 1], scale), 640),
            "")
            << "frame " << k;
        EXPECT_EQ(movie.delays_cs[k - 1],
                  centiseconds_at_pass_end(k, PACE) - centiseconds_at_pass_end(k - 1, PACE))
            << "frame " << k;
    }
    EXPECT_EQ(first_difference(movie.frames.back(), gif_rendering(run.at_end, scale), 640), "")
        << "the last frame is the final picture";
    EXPECT_LT(movie.stored_pixels, movie.frames.size() * 640 * 480 / 2)
        << "frames keep only what changed";
}

// Above 50 passes a second a frame takes a few passes; a frame shorter than
// 2/100 s (the rest of the passes, the final picture) gives its time to the next,
// and the last picture is always shown, for at least 2/100 s, the frame before
// it giving up its time: at 1000 passes a second the 22 passes and the final
// picture are one frame of 2/100 s.
TEST(Export, GifAtAnotherSizeAndPace) {
    struct Case {
        const char* speed;
        std::vector<std::size_t> passes;  // of the pictures shown, after pass k; 0: the final
        std::vector<int> delays_cs;
    };
    const std::vector<Case> cases = {
        {"100", {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 0}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3}},
        {"1000", {0}, {2}},
    };
    for (const Case& c : cases) {
        const std::string path = output_path(std::string("fast-") + c.speed + ".gif");
        const Recording run =
            export_run(SHAPES, path, {"--speed", c.speed, "--export-size", "1000x750"});
        const GifMovie movie = decode_gif(path);
        ASSERT_EQ(movie.width, 1000);
        const PictureScale scale = plan_picture_scale(1000, 750);
        const std::size_t shown = std::min(c.passes.size(), movie.frames.size());
        for (std::size_t i = 0; i < shown; ++i) {
            const Shown& expected = c.passes[i] == 0 ? run.at_end : run.after_pass[c.passes[i] - 1];
            EXPECT_EQ(first_difference(movie.frames[i], gif_rendering(expected, scale), 1000), "")
                << c.speed << " passes a second, frame " << i;
        }
        EXPECT_EQ(movie.delays_cs, c.delays_cs) << c.speed << " passes a second";
    }
}

TEST(Export, VideosShowThePicturesAndSoundTheTone) {
    const std::string wav = output_path("reference.wav");
    export_run(TONES + SHAPES, wav);
    const std::vector<float> reference = decode_media(wav).sound;
    for (const char* name : {"shapes.mp4", "shapes.webm"}) {
        const std::string path = output_path(name);
        const Recording run = export_run(TONES + SHAPES, path);
        const DecodedMedia media = decode_media(path);
        ASSERT_EQ(media.width, 1280) << name;
        ASSERT_EQ(media.height, 960) << name;
        ASSERT_EQ(media.frame_seconds.size(), stretches(run)) << name;
        // WebM starts its pictures 7 ms late: the muxer moves every time up by the
        // Opus encoder's lead-in, which the sound's decoder then drops.
        EXPECT_NEAR(media.frame_seconds[0], 0.0, 0.008) << name;
        for (std::size_t k = 0; k < media.frame_seconds.size(); ++k) {
            EXPECT_NEAR(media.frame_seconds[k] - media.frame_seconds[0],
                        static_cast<double>(k) / PACE, 0.001)
                << name << " frame " << k;
        }
        const PictureScale scale = plan_picture_scale(1280, 960);
        const double final_quality =
            psnr(media.last_frames.back(), exact_rendering(run.at_end, scale));
        const double wrong_quality =
            psnr(media.last_frames.back(),
                 exact_rendering(run.after_pass[run.after_pass.size() - 3], scale));
        EXPECT_GT(final_quality, 40.0) << name << ": the last frame is the final picture";
        EXPECT_LT(wrong_quality, final_quality - 6.0) << name << ": and not an earlier one";
        expect_tone(media.sound, run, name);
        const double error = relative_error(reference, media.sound);
        EXPECT_LT(error, 0.2) << name << ": the WAV's sound, but for what the codec loses";
    }
}

TEST(Export, WavIsTheToneAlone) {
    const std::string path = output_path("tones.wav");
    const Recording run = export_run(TONES, path);
    const DecodedMedia media = decode_media(path);
    EXPECT_TRUE(media.frame_seconds.empty());
    EXPECT_EQ(media.sound.size(), sample_at_pass_end(stretches(run), PACE));
    expect_tone(media.sound, run, "tones.wav");
}

// A run with a seed is the same run every time, auto-draw too, and so are its
// GIF and its WAV, byte for byte.
TEST(Export, SameRunSameFiles) {
    const std::string replay = test::write_temp_file("auto.rep", "F1A");
    for (const char* name : {"auto.gif", "auto.wav"}) {
        std::vector<std::string> files;
        for (const char* copy : {"1-", "2-"}) {
            const std::string path = output_path(std::string(copy) + name);
            const auto result =
                test::run_zephyra({"--seed", "5", "--passes", "40", "--export", path, replay});
            EXPECT_EQ(result.exit_status, 0) << result.err;
            files.push_back(test::read_file(path));
        }
        EXPECT_FALSE(files[0].empty()) << name;
        EXPECT_TRUE(files[0] == files[1]) << name << " differs between two runs";
    }
}

TEST(Export, PngIsTheFinalPictureInWholeBlocks) {
    struct Case {
        std::vector<std::string_view> extra;
        int width;
        int height;
    };
    for (const Case& c : {Case{{}, 3200, 2400}, Case{{"--export-size", "1280x960"}, 1280, 960}}) {
        const std::string path = output_path("final.png");
        const Recording run = export_run(SHAPES, path, c.extra);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
        image.format = PNG_FORMAT_RGB;
        RgbPicture rgb(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
        ASSERT_EQ(static_cast<int>(image.width), c.width);
        ASSERT_EQ(static_cast<int>(image.height), c.height);
        const RgbPicture expected =
            c.width == 3200
                ? picture_rgb(run.at_end.memory, foreground_rgb(run.at_end.colour), 5, 12)
                : exact_rendering(run.at_end, plan_picture_scale(c.width, c.height));
        EXPECT_EQ(first_difference(rgb, expected, c.width), "") << c.width;
    }
}

TEST(Export, MissingEncoderIsNamed) {
    MediaSettings settings;
    settings.codecs = media_codecs(MediaContainer::mp4);
    settings.codecs.video_encoder = "no-such-encoder";
    settings.width = 1280;
    settings.height = 960;
    settings.ticks_per_second = 12;
    std::FILE* file = std::tmpfile();
    std::string reason;
    EXPECT_EQ(media_open(file, settings, reason), nullptr);
    EXPECT_EQ(reason, "the installed FFmpeg libraries have no H.264 encoder (no-such-encoder)");
    std::fseek(file, 0, SEEK_END);
    EXPECT_EQ(std::ftell(file), 0) << "nothing written";
    std::fclose(file);
}

// Standard error that is not a terminal gets one line, a summary; auto-draw
// without an end of its own gets the export's, and says so.
TEST(Export, TellsWhatItDid) {
    const std::string replay = test::write_temp_file("auto-draw.rep", "F1A");
    const std::string path = output_path("auto-draw.wav");
    const auto result = test::run_zephyra({"--seed", "1", "--export", path, replay});
    EXPECT_EQ(result.exit_status, 0);
    const std::string note =
        "zephyra: auto-draw goes on until a key, so the export ends after 30 s of it; "
        "--duration, --to, --passes or --max-events choose another end\n";
    ASSERT_TRUE(result.err.starts_with(note)) << result.err;
    const std::string summary = result.err.substr(note.size());
    EXPECT_TRUE(
        summary.starts_with("zephyra: " + path + " (2.8 MiB): 363 passes, 30.2 s of output in "))
        << summary;
    EXPECT_TRUE(
        summary.ends_with("x real time; replay auto-draw.rep, seed 1, 12 passes a second, passes 1 "
                          "to 363\n"))
        << summary;
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1);
}

// On a terminal the bar redraws itself in place and knows how far the run has
// to go; the summary takes its place at the end.
TEST(Export, ShowsItsProgressOnATerminal) {
    const std::string replay = test::write_temp_file("bar.rep", "F1A");
    const std::string path = output_path("bar.gif");
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        test::exec_zephyra({"--seed", "1", "--passes", "600", "--export", path, replay});
    }
    std::string shown;
    std::array<char, 4096> chunk{};
    for (ssize_t got = 0; (got = read(terminal, chunk.data(), chunk.size())) > 0;) {
        shown.append(chunk.data(), static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    EXPECT_NE(shown.find("\r["), std::string::npos) << shown;
    EXPECT_NE(shown.find(" ETA "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\x1b[Kzephyra: " + path + " ("), std::string::npos) << shown;
}

TEST(Export, StopSignalCompletesTheFile) {
    const fs::path dir = test::fresh_folder("stopped");
    const std::string replay = test::write_temp_file("stop.rep", "F1A");
    const std::string path = (dir / "out.mp4").string();
    const auto child =
        test::spawn_zephyra({"--seed", "1", "--duration", "100000", "--export", path, replay});
    EXPECT_TRUE(test::wait_for_open_files(child.pid, dir.string(), 1, 100000));
    kill(child.pid, SIGINT);
    const auto result = test::wait_for(child);
    EXPECT_EQ(result.exit_status, 130) << result.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"out.mp4"}) << "no temporary file left";
    const DecodedMedia media = decode_media(path);
    EXPECT_GT(media.frame_seconds.size(), 12u);
    EXPECT_GT(media.sound.size(), EXPORT_SAMPLE_RATE_HZ / 2);
}

// A clip shows its passes and nothing else: its first frame is the picture of a
// headless run ended at its first pass, its last the picture after its last (or
// the final one, when it reaches the run's end), each for its stretch at the
// pace; times name the passes whose stretches hold them, so a clip between two
// times lasts their difference, picture and sound alike.
TEST(Export, ClipsShowThePassesAsked) {
    // 86 passes, and the final picture after them.
    const std::string replay = TONES + SHAPES;
    struct Case {
        const char* name;
        std::vector<std::string_view> options;
        std::uint64_t first;
        std::uint64_t last;
        bool closing;                   // the final picture ends it
        std::optional<double> seconds;  // the length the options name
    };
    const std::vector<Case> cases = {
        {"passes", {"--from", "5", "--to", "12"}, 5, 12, false, std::nullopt},
        {"times", {"--from", "1s", "--to", "0:03"}, 13, 36, false, 2.0},
        {"to the end", {"--from", "70"}, 70, 86, true, std::nullopt},
        {"from the start", {"--to", "2.5s"}, 1, 30, false, 2.5},
        {"a duration", {"--from", "30", "--duration", "0.5"}, 30, 35, false, 0.5},
    };
    const PictureScale scale = plan_picture_scale(640, 480);
    for (const Case& c : cases) {
        const std::string gif = output_path("clip.gif");
        const Recording run = export_run(replay, gif, c.options);
        ASSERT_EQ(run.after_pass.size(), c.last) << c.name << ": the run ends with the clip";
        const std::uint64_t stretches = c.last - c.first + 1 + (c.closing ? 1 : 0);
        const GifMovie movie = decode_gif(gif);
        ASSERT_EQ(movie.frames.size(), stretches) << c.name;
        EXPECT_EQ(headless_picture(replay, c.first), run.after_pass[c.first - 1].memory) << c.name;
        EXPECT_EQ(first_difference(movie.frames.front(),
                                   gif_rendering(run.after_pass[c.first - 1], scale), 640),
                  "")
            << c.name << ": the first frame";
        const Shown& last = c.closing ? run.at_end : run.after_pass[c.last - 1];
        EXPECT_EQ(first_difference(movie.frames.back(), gif_rendering(last, scale), 640), "")
            << c.name << ": the last frame";
        const int delays = std::accumulate(movie.delays_cs.begin(), movie.delays_cs.end(), 0);
        EXPECT_EQ(static_cast<std::uint64_t>(delays), centiseconds_at_pass_end(stretches, PACE))
            << c.name;
        const std::string wav = output_path("clip.wav");
        export_run(replay, wav, c.options);
        const std::size_t samples = decode_media(wav).sound.size();
        EXPECT_EQ(samples, sample_at_pass_end(stretches, PACE)) << c.name;
        if (c.seconds) {
            EXPECT_EQ(delays, std::lround(*c.seconds * 100)) << c.name;
            EXPECT_EQ(samples, std::lround(*c.seconds * EXPORT_SAMPLE_RATE_HZ)) << c.name;
        }
    }
}

TEST(Export, ClipAfterTheRunIsRefused) {
    const std::string replay = test::write_temp_file("short.rep", SHAPES);
    const std::string path = output_path("late.gif");
    const auto result =
        test::run_zephyra({"--no-mouse", "--from", "500", "--export", path, replay});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(
        result.err.find("cannot write '" + path +
                        "': the run ended after pass 22, before the export's first pass, 500"),
        std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(path));
}

// A chapter named as a clip's start and end (--from ch2 --to ch2) is exactly that
// chapter: the export is the one its passes make, and its first and last frames
// show the pictures of straight runs ended at its first and last pass.
TEST(Export, ClipOfAChapterIsThatChapter) {
    // Freehand (TONES), a line, then SHAPES: F3 and freehand again, a rectangle
    // and a circle too short to stand alone.
    const std::string replay = TONES + "L" + repeated("^M", 7) + "^x" + SHAPES;
    const std::string replay_path = test::write_temp_file("chapters.rep", replay);
    RunOptions options;
    options.has_replay = true;
    options.replay_path = replay_path;
    options.no_mouse = true;
    options.seed = 1;
    const std::vector<Chapter> chapters = reckon_replay(options, {}).chapters;
    ASSERT_EQ(chapters.size(), 4U);
    const Chapter& line = chapters[1];
    ASSERT_EQ(line.kind, ChapterKind::line);
    const std::string first = std::to_string(line.first_pass);
    const std::string last = std::to_string(line.last_pass);

    const std::string by_chapter = output_path("chapter.gif");
    const std::string by_passes = output_path("passes.gif");
    const auto exported = test::run_zephyra({"--no-mouse", "--seed", "1", "--from", "ch2", "--to",
                                             "ch2", "--export", by_chapter, replay_path});
    ASSERT_EQ(exported.exit_status, 0) << exported.err;
    EXPECT_NE(exported.err.find("passes " + first + " to " + last), std::string::npos)
        << exported.err;
    ASSERT_EQ(test::run_zephyra({"--no-mouse", "--seed", "1", "--from", first, "--to", last,
                                 "--export", by_passes, replay_path})
                  .exit_status,
              0);
    EXPECT_EQ(test::read_file(by_chapter), test::read_file(by_passes));

    const Recording run = export_run(replay, output_path("whole.gif"));
    const GifMovie movie = decode_gif(by_chapter);
    ASSERT_EQ(movie.frames.size(), line.last_pass - line.first_pass + 1);
    const PictureScale scale = plan_picture_scale(640, 480);
    const Shown& opening = run.after_pass[line.first_pass - 1];
    const Shown& closing = run.after_pass[line.last_pass - 1];
    EXPECT_EQ(headless_picture(replay, line.first_pass), opening.memory);
    EXPECT_EQ(headless_picture(replay, line.last_pass), closing.memory);
    EXPECT_EQ(first_difference(movie.frames.front(), gif_rendering(opening, scale), 640), "");
    EXPECT_EQ(first_difference(movie.frames.back(), gif_rendering(closing, scale), 640), "");
}

// A chapter the run does not have is a bad command line; a replay that cannot be
// read is reported as without chapters named.
TEST(Export, ChapterPointsTheRunDoesNotHave) {
    const std::string replay = test::write_temp_file("two-chapters.rep", TONES + SHAPES);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--from", "ch3", replay}, 2, "--from ch3: the run has 2 chapters"},
        {{"--from", "ch1", "--to", "ch7", replay}, 2, "--to ch7: the run has 2 chapters"},
        {{"--from", "ch2", "--to", "20", replay},
         2,
         "the export would begin at pass 75 and end before it, at pass 20"},
        {{"--from", "ch2", "/nonexistent.rep"}, 1, ""},
    };
    for (const Case& c : cases) {
        const std::string path = output_path("no-chapter.gif");
        std::vector<std::string> arguments = {"--no-mouse", "--export", path};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = test::run_zephyra(arguments);
        EXPECT_EQ(result.exit_status, c.status) << c.arguments[1];
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(path)) << c.arguments[1];
    }
}

// How often a GIF plays, how long its last picture stays, and where it came
// from, as a viewer reads them.
TEST(Export, GifLoopsHoldsAndSaysWhereItCameFrom) {
    struct Case {
        const char* name;
        std::vector<std::string_view> options;
        std::optional<int> repeats;
        int held_cs;
    };
    const std::vector<Case> cases = {
        {"for ever", {}, 0, 0},
        {"once", {"--loop-count", "1"}, std::nullopt, 0},
        {"three times", {"--loop-count", "3"}, 2, 0},
        {"held", {"--hold", "2.5"}, 0, 250},
    };
    std::optional<int> last_delay;
    for (const Case& c : cases) {
        const std::string path = output_path("loop.gif");
        export_run(SHAPES, path, c.options);
        const GifMovie movie = decode_gif(path);
        ASSERT_FALSE(movie.delays_cs.empty()) << c.name;
        EXPECT_EQ(movie.repeats, c.repeats) << c.name;
        last_delay = last_delay.value_or(movie.delays_cs.back());
        EXPECT_EQ(movie.delays_cs.back(), *last_delay + c.held_cs) << c.name;
        EXPECT_TRUE(
            movie.comment.starts_with("replay export.rep, seed 1, 12 passes a second, "
                                      "passes 1 to 22, to the run's end; zephyra --seed 1 "
                                      "--no-mouse"))
            << c.name << ": " << movie.comment;
    }
}

// Without --seed the clock's seed is chosen, and the export names it.
TEST(Export, NamesTheSeedTheClockChose) {
    const std::string replay = test::write_temp_file("auto.rep", "F1A");
    const std::string path = output_path("clock.gif");
    const auto result = test::run_zephyra({"--passes", "30", "--export", path, replay});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const std::size_t at = result.err.find(", seed ");
    ASSERT_NE(at, std::string::npos) << result.err;
    const std::string seed = result.err.substr(at + 7, result.err.find(',', at + 7) - at - 7);
    EXPECT_NE(decode_gif(path).comment.find(", seed " + seed + ","), std::string::npos);
    const auto again = test::run_zephyra(
        {"--passes", "30", "--seed", seed, "--export", output_path("again.gif"), replay});
    EXPECT_EQ(again.exit_status, 0);
    EXPECT_TRUE(test::read_file(path) == test::read_file(output_path("again.gif")))
        << "the seed named makes the same file";
}

// --hold pads a video with frames of its last picture, at its frame rate, in
// silence; the file names where it came from, and an MP4 has its index first,
// so that it plays while it downloads.
TEST(Export, VideoHeldWithItsLastPicture) {
    for (const char* name : {"held.mp4", "held.webm"}) {
        const std::string path = output_path(name);
        const Recording run = export_run(TONES + SHAPES, path, {"--hold", "1"});
        const DecodedMedia media = decode_media(path);
        const std::size_t shown = stretches(run);
        ASSERT_EQ(media.frame_seconds.size(), shown + PACE) << name << ": a second of frames more";
        for (std::size_t k = 0; k < media.frame_seconds.size(); ++k) {
            EXPECT_NEAR(media.frame_seconds[k] - media.frame_seconds[0],
                        static_cast<double>(k) / PACE, 0.001)
                << name << " frame " << k;
        }
        const RgbPicture final_picture = exact_rendering(run.at_end, plan_picture_scale(1280, 960));
        ASSERT_EQ(media.last_frames.size(), KEPT_FRAMES);
        for (std::size_t k = KEPT_FRAMES - PACE - 1; k < KEPT_FRAMES; ++k) {
            EXPECT_GT(psnr(media.last_frames[k], final_picture), 40.0)
                << name << ": frame " << k << " of the last " << KEPT_FRAMES;
        }
        const std::uint64_t hold_start =
            sample_at_pass_end(shown, PACE) + static_cast<std::uint64_t>(TONE_FADE_SECONDS * 48000);
        EXPECT_GE(media.sound.size(), sample_at_pass_end(shown + PACE, PACE)) << name;
        EXPECT_LT(loudness(media.sound, hold_start + 1000, sample_at_pass_end(shown + PACE, PACE)),
                  0.002)
            << name << ": the hold is silent";
        EXPECT_TRUE(media.comment.starts_with("replay export.rep, seed 1, 12 passes a second"))
            << name << ": " << media.comment;
    }
    const std::vector<std::string> boxes = mp4_boxes(output_path("held.mp4"));
    const auto box = [&boxes](const char* type) {
        return std::find(boxes.begin(), boxes.end(), type) - boxes.begin();
    };
    ASSERT_LT(box("moov"), static_cast<std::ptrdiff_t>(boxes.size()));
    EXPECT_LT(box("moov"), box("mdat")) << "the index before the data";
}

// The tone fades where it stops and at the end of the file, and is silent in
// between: no click at a stop, at the end, or where a loop starts again. At full
// volume it never reaches the top of the 16-bit range.
TEST(Export, ToneFadesAndNeverClips) {
    const std::string path = output_path("fades.wav");
    const Recording run = export_run(TONES, path);
    const std::vector<float> sound = decode_media(path).sound;
    const auto fade = static_cast<std::uint64_t>(TONE_FADE_SECONDS * EXPORT_SAMPLE_RATE_HZ);
    ASSERT_GE(sound.size(), fade);
    EXPECT_EQ(sound.back(), 0.0f) << "the file ends in silence";
    for (std::uint64_t i = 0; i < fade; ++i) {
        const std::uint64_t at = sound.size() - fade + i;
        EXPECT_LE(std::abs(sound[at]), static_cast<double>(fade - i) / fade)
            << "sample " << at << " of the end's fade";
    }
    int silences = 0;
    for (std::size_t pass = 2; pass <= run.sounding.size(); ++pass) {
        if (run.sounding[pass - 2] && !run.sounding[pass - 1]) {
            std::size_t end = pass;
            while (end < run.sounding.size() && !run.sounding[end]) {
                ++end;
            }
            const std::uint64_t from = sample_at_pass_end(pass - 1, PACE) + fade + 1;
            const std::uint64_t to = sample_at_pass_end(end, PACE);
            const auto loudest =
                std::max_element(sound.begin() + static_cast<std::ptrdiff_t>(from),
                                 sound.begin() + static_cast<std::ptrdiff_t>(to),
                                 [](float a, float b) { return std::abs(a) < std::abs(b); });
            EXPECT_EQ(*loudest, 0.0f) << "passes " << pass << " to " << end << " are silent";
            ++silences;
        }
    }
    EXPECT_GE(silences, 1);
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    const std::string loud = output_path("loud.wav");
    const auto result =
        test::run_zephyra({"--seed", "1", "--volume", "100", "--export", loud, demo});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const std::vector<float> full = decode_media(loud).sound;
    const auto clipped = std::count_if(full.begin(), full.end(),
                                       [](float sample) { return std::abs(sample) >= 0.99997f; });
    EXPECT_EQ(clipped, 0) << "samples at the top of the range";
    EXPECT_GT(*std::max_element(full.begin(), full.end()), 0.5f) << "and still loud";
}

// A WAV keeps room for the larger header that more than 4 GiB of sound needs
// (RF64, which it becomes when it grows that large).
TEST(Export, WavHasRoomForALargeHeader) {
    const std::string path = output_path("room.wav");
    export_run(SHAPES, path);
    const std::string header = test::read_file(path).substr(0, 16);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEJUNK") << "a chunk that becomes the RF64 sizes";
}

// --filter nearest and thumbnails: each frame is the picture as that filter
// scales it (in the GIF's palette), and nearest is not the sharp filter's file.
TEST(Export, GifScaledByTheFilterAsked) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        ScaleFilter filter;
    };
    for (const Case c : {Case{641, 481, ScaleFilter::nearest}, Case{160, 120, ScaleFilter::sharp},
                         Case{320, 240, ScaleFilter::nearest}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const char* filter = c.filter == ScaleFilter::nearest ? "nearest" : "sharp";
        const std::string path = output_path("scaled.gif");
        const Recording run = export_run(SHAPES, path, {"--export-size", size, "--filter", filter});
        const GifMovie movie = decode_gif(path);
        ASSERT_EQ(movie.width, c.width);
        const PictureScale scale = plan_picture_scale(c.width, c.height, c.filter);
        for (std::size_t k = 1; k <= run.after_pass.size(); ++k) {
            EXPECT_EQ(first_difference(movie.frames[k - 1],
                                       gif_rendering(run.after_pass[k - 1], scale), c.width),
                      "")
                << size << " " << filter << ", frame " << k;
        }
        if (c.filter == ScaleFilter::nearest) {
            const std::string sharp = output_path("sharp.gif");
            export_run(SHAPES, sharp, {"--export-size", size});
            EXPECT_FALSE(test::read_file(path) == test::read_file(sharp)) << size;
        }
    }
}

// A sequence of pictures: one file a pass of the clip, numbered from 1, then the
// final picture, each as a video's frame shows it; each says where it came from.
TEST(Export, PngSequenceIsAPictureAPass) {
    struct Case {
        std::vector<std::string_view> options;
        std::uint64_t first;
        std::size_t files;
    };
    for (const Case& c : {Case{{}, 1, 23}, Case{{"--from", "5", "--to", "8"}, 5, 4}}) {
        const fs::path dir = test::fresh_folder("sequence");
        const Recording run = export_run(SHAPES, (dir / "%03d.png").string(), c.options);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), c.files);
        const PictureScale scale = plan_picture_scale(1280, 960);
        for (std::size_t i = 0; i < c.files; ++i) {
            const std::string number = std::to_string(i + 1);
            ASSERT_EQ(names[i], std::string(3 - number.size(), '0') + number + ".png");
            const PngRead picture = read_png((dir / names[i]).string());
            const std::size_t pass = c.first + i;
            const Shown& shown =
                pass <= run.after_pass.size() ? run.after_pass[pass - 1] : run.at_end;
            EXPECT_EQ(first_difference(picture.rgb, exact_rendering(shown, scale), 1280), "")
                << names[i];
            EXPECT_TRUE(picture.comment.starts_with("replay export.rep, seed 1")) << names[i];
        }
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Chapters: the rule that cuts a run into them (merging, folding, marks), the
// chapters that reckoning finds in replays (each tool, auto-draw, live input
// after the replay, a long stroke, a recording), the lookups the chapter keys
// use, and playing time as every face shows it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/headless/headless_host.h"
#include "outputs/replay_recorder.h"
#include "platform/input_script.h"
#include "shared/chapters.h"
#include "shared/play_time.h"
#include "shell/reckoning.h"
#include "shell/run.h"
#include "test_support.h"

namespace zephyra {
namespace {

constexpr auto START = ChapterKind::start;
constexpr auto FREEHAND = ChapterKind::freehand;
constexpr auto LINE = ChapterKind::line;
constexpr auto RECTANGLE = ChapterKind::rectangle;
constexpr auto CIRCLE = ChapterKind::circle;
constexpr auto BOX = ChapterKind::box;
constexpr auto AUTO_DRAW = ChapterKind::auto_draw;
constexpr auto LIVE = ChapterKind::live;

// "first-last title", the last left out for a chapter that runs on, then a line
// "  pass title" for each mark.
std::vector<std::string> summaries(const std::vector<Chapter>& chapters) {
    std::vector<std::string> lines;
    for (const Chapter& chapter : chapters) {
        const std::string last =
            chapter.last_pass == CHAPTER_RUNS_ON ? "" : std::to_string(chapter.last_pass);
        lines.push_back(std::to_string(chapter.first_pass) + "-" + last + " " +
                        std::string(chapter_title(chapter.kind)));
        for (const ChapterMark& mark : chapter.marks) {
            lines.push_back("  " + std::to_string(mark.pass) + " " +
                            std::string(chapter_mark_title(mark.kind)));
        }
    }
    return lines;
}

TEST(ChapterRule, CutsMergesAndFolds) {
    struct Case {
        const char* name;
        std::vector<ChapterStart> starts;
        std::vector<ChapterMark> marks;
        std::uint64_t last_pass;
        std::vector<std::string> chapters;
    };
    const std::vector<Case> cases = {
        {"a run of no pass", {{1, LINE}}, {}, 0, {}},
        {"no tool: the whole run is its start", {}, {}, 10, {"1-10 start"}},
        {"a short start folds into the first tool", {{3, FREEHAND}}, {}, 20, {"1-20 freehand"}},
        {"a long start stays", {{7, LINE}}, {}, 20, {"1-6 start", "7-20 line"}},
        {"one kind after another is one chapter",
         {{1, LINE}, {8, LINE}, {15, CIRCLE}},
         {},
         30,
         {"1-14 line", "15-30 circle"}},
        {"a tool picked and left folds into the next",
         {{1, CIRCLE}, {10, RECTANGLE}, {12, BOX}},
         {},
         30,
         {"1-9 circle", "10-30 box"}},
        {"short ones in a row fold together into the next",
         {{1, CIRCLE}, {10, RECTANGLE}, {12, BOX}, {14, LINE}},
         {},
         30,
         {"1-9 circle", "10-30 line"}},
        {"a fold that brings one kind together merges it",
         {{1, CIRCLE}, {10, RECTANGLE}, {12, CIRCLE}},
         {},
         30,
         {"1-30 circle"}},
        {"the shortest chapter that stays",
         {{1, LINE}, {1 + SHORTEST_CHAPTER_PASSES, CIRCLE}},
         {},
         30,
         {"1-6 line", "7-30 circle"}},
        {"the last one, short, folds into the one before",
         {{1, CIRCLE}, {20, RECTANGLE}},
         {},
         22,
         {"1-22 circle"}},
        {"a lone short chapter stays", {{1, RECTANGLE}}, {}, 3, {"1-3 rectangle"}},
        {"one that runs on is never short",
         {{1, CIRCLE}, {20, AUTO_DRAW}},
         {},
         CHAPTER_RUNS_ON,
         {"1-19 circle", "20- auto-draw"}},
        {"of two starts at one pass the later counts",
         {{1, LINE}, {20, AUTO_DRAW}, {20, FREEHAND}},
         {},
         40,
         {"1-19 line", "20-40 freehand"}},
        {"a start past the last pass is left out",
         {{1, LINE}, {50, CIRCLE}},
         {},
         40,
         {"1-40 line"}},
        {"marks stay in their chapters; one past the end is left out",
         {{1, LINE}, {20, CIRCLE}},
         {{3, ChapterMarkKind::rubber_band_on},
          {20, ChapterMarkKind::converge},
          {45, ChapterMarkKind::scroll_up}},
         40,
         {"1-19 line", "  3 rubber band on", "20-40 circle", "  20 converging scroll"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(summaries(make_chapters(c.starts, c.marks, c.last_pass)), c.chapters) << c.name;
    }
}

TEST(ChapterRule, LookupsFromAPass) {
    const std::vector<Chapter> chapters = make_chapters(
        std::vector<ChapterStart>{{1, LINE}, {10, CIRCLE}, {20, LIVE}}, {}, CHAPTER_RUNS_ON);
    ASSERT_EQ(summaries(chapters),
              (std::vector<std::string>{"1-9 line", "10-19 circle", "20- live"}));
    struct Case {
        std::uint64_t pass;
        std::optional<std::size_t> at;
        std::optional<std::size_t> after;
        std::optional<std::size_t> before;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, std::nullopt},  // before the first pass: in the first, whose start is next
        {1, 0, 1, std::nullopt},
        {9, 0, 1, 0},
        {10, 1, 2, 0},
        {11, 1, 2, 1},
        {20, 2, std::nullopt, 1},
        {1000, 2, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chapter_at(chapters, c.pass), c.at) << "pass " << c.pass;
        EXPECT_EQ(chapter_after(chapters, c.pass), c.after) << "pass " << c.pass;
        EXPECT_EQ(chapter_before(chapters, c.pass), c.before) << "pass " << c.pass;
    }
    EXPECT_EQ(chapter_at({}, 5), std::nullopt);
    EXPECT_EQ(chapter_after({}, 5), std::nullopt);
    EXPECT_EQ(chapter_before({}, 5), std::nullopt);
}

TEST(PlayTime, PassesAsTimeAtAPace) {
    struct Case {
        std::uint64_t passes;
        std::uint32_t passes_per_second;
        std::uint64_t ms;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, 12, 0, "0:00"},
        {11, 12, 916, "0:00"},
        {12, 12, 1000, "0:01"},
        {779, 12, 64916, "1:04"},
        {780, 12, 65000, "1:05"},
        {2640, 12, 220000, "3:40"},
        {43199, 12, 3599916, "59:59"},
        {43200, 12, 3600000, "1:00:00"},
        {4344732, 12, 362061000, "100:34:21"},
        {3, 2, 1500, "0:01"},
        {1000001, 1000000, 1000, "0:01"},
        {5, 0, 0, ""},  // flat out: no time to speak of
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play_time_ms(c.passes, c.passes_per_second), c.ms)
            << c.passes << " at " << c.passes_per_second;
        EXPECT_EQ(play_time_text(c.passes, c.passes_per_second), c.text)
            << c.passes << " at " << c.passes_per_second;
    }
    // A pass count no run reaches still reads.
    EXPECT_EQ(play_time_text(18446744073709551615ULL, 1000000), "5124095576:01:49");
}

// The idle limit's passes, shared by the export and the player.
TEST(PlayTime, IdleLimitShowsWhatTheLimitHoldsAndAtLeastOnePass) {
    EXPECT_EQ(idle_passes_shown(250, 12), 3U);
    EXPECT_EQ(idle_passes_shown(2000, 12), 24U);
    EXPECT_EQ(idle_passes_shown(1, 12), 1U);
    EXPECT_EQ(idle_passes_shown(500, 0), 1U);
    EXPECT_EQ(idle_passes_shown(UINT64_MAX / 2, 1000000), UINT64_MAX);
}

std::string repeat(const std::string& code, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += code;
    }
    return text;
}

struct Reckoned {
    std::uint64_t replay_passes = 0;
    std::vector<std::string> chapters;
};

Reckoned reckon(const std::string& replay, const std::string& script = "",
                std::optional<std::uint64_t> passes = std::nullopt) {
    RunOptions options;
    options.has_replay = true;
    options.replay_path = test::write_temp_file("chapters.rep", replay);
    options.seed = 1;
    options.passes = passes;
    const ScriptParse parsed = parse_input_script(script);
    EXPECT_EQ(parsed.error, "");
    const ReplayReckoning reckoning = reckon_replay(options, parsed.entries);
    return {reckoning.replay_passes, summaries(reckoning.chapters)};
}

// Pass 1 takes a command letter in the command loop's own tracking call; its
// tool draws from pass 2, one pass an event; Enter ends it in the pass it
// arrives in, and the next letter comes in the pass after.
TEST(Chapters, OfReplays) {
    const std::string six_right = repeat("^M", 6);
    const std::string positions =
        "^~100\n100\n^~120\n110\n^~140\n100\n^~160\n110\n^~180\n100\n^~200\n110\n";
    struct Case {
        const char* name;
        std::string replay;
        std::string script;
        std::uint64_t replay_passes;
        std::vector<std::string> chapters;
    };
    const std::vector<Case> cases = {
        {"each tool",
         "F" + six_right + "^xL" + six_right + "^xR" + six_right + "^xC" + six_right + "^xB" +
             six_right + "^xV" + six_right + "^xM" + six_right + "^[",
         "",
         57,
         {"1-9 freehand", "10-17 line", "18-25 rectangle", "26-33 circle", "34-41 box",
          "42-49 centred box", "50-57 joined lines"}},
        {"auto-draw takes over at the replay's end",
         "F" + repeat("^M", 8) + "A",
         "",
         11,
         {"1-10 freehand", "11- auto-draw"}},
        {"live input takes over: joined lines go on",
         "M" + repeat("^M", 8) + "^x^M^M",
         "",
         13,
         {"1-13 joined lines", "14- live"}},
        {"a yes to the stop prompt: live input goes on with the joined lines",
         "M" + repeat("^M", 12),
         "6 key x\n6 key y\n6 key enter\n",
         6,
         {"1-6 joined lines", "7- live"}},
        {"nothing goes on after the replay", "R" + six_right + "^x", "", 9, {"1-9 rectangle"}},
        {"one long freehand stroke", "F" + repeat("^M", 300) + "^x", "", 303, {"1-303 freehand"}},
        {"a tool picked and left folds into the next",
         "F" + repeat("^M", 8) +
             "^xR\x1b"
             "C" +
             repeat("^M", 8) + "^x",
         "",
         23,
         {"1-11 freehand", "12-23 circle"}},
        {"two lines one after the other",
         "L" + six_right + "^xL" + six_right + "^x",
         "",
         17,
         {"1-17 line"}},
        {"moves before the first tool",
         repeat("^M", 10) + "F" + six_right + "^x",
         "",
         19,
         {"1-11 start", "12-19 freehand"}},
        {"marks: rubber band and the converging scroll",
         "F^M^M^A^M^M^U^M^M^M^x",
         "",
         12,
         {"1-12 freehand", "  4 rubber band on", "  7 converging scroll"}},
        {"an empty replay", "", "", 1, {"1-1 start"}},
        {"auto-draw switched off by the replay leaves its tool drawing",
         "F" + repeat("^M", 5) + "A" + positions + "A" + six_right + "^x",
         "",
         22,
         {"1-7 freehand", "8-14 auto-draw", "15-22 freehand"}},
    };
    for (const Case& c : cases) {
        const Reckoned reckoned = reckon(c.replay, c.script);
        EXPECT_EQ(reckoned.replay_passes, c.replay_passes) << c.name;
        EXPECT_EQ(reckoned.chapters, c.chapters) << c.name;
    }
}

// A run that a limit ends before the replay's end has the chapters it reaches.
TEST(Chapters, EndWithTheRunsLimit) {
    const Reckoned reckoned = reckon("F" + repeat("^M", 20) + "^xC" + repeat("^M", 20), "", 15);
    EXPECT_EQ(reckoned.replay_passes, 0U);
    EXPECT_EQ(reckoned.chapters, (std::vector<std::string>{"1-15 freehand"}));
}

// A recording holds events only; played back, its chapters are those of the
// session that made it: the auto-draw the person started and stopped, and the
// tools drawn after it.
TEST(Chapters, OfARecording) {
    RunOptions options;
    options.headless = true;
    options.seed = 3;
    options.record_path = test::temp_dir() + "/chapters-recorded.rep";
    options.force = true;
    const ScriptParse script = parse_input_script(
        "1 key F\n2 key A\n30 key k\n31 key right\n32 key right\n33 key right\n34 key right\n"
        "35 key right\n36 key right\n37 key enter\n38 key C\n39 key down\n40 key down\n"
        "41 key down\n42 key down\n43 key down\n44 key down\n45 key enter\n46 key %\n");
    ASSERT_EQ(script.error, "");
    const std::array consumers = {replay_recorder()};
    ASSERT_EQ(run_program(options, script.entries, headless_host(), consumers), 0);
    // One event a pass: F (the freehand tool draws from pass 2), A, auto-draw
    // from pass 3 until the key at pass 30 stops it (the recording's second A),
    // the freehand tool drawing on with the keys until Enter, C at pass 38, the
    // circle from pass 39, and % at 46. The freehand tool's two passes before
    // auto-draw are too short to stand alone.
    EXPECT_EQ(reckon(test::read_file(options.record_path)).chapters,
              (std::vector<std::string>{"1-30 auto-draw", "31-38 freehand", "39-46 circle"}));
}

// The listing's chapters are the reckoning's: one computation for every reader.
TEST(Chapters, TheListingShowsTheReckonedOnes) {
    for (const char* example : {"demo.rep", "converge.rep", "ribbon.rep", "auto-draw.rep"}) {
        const std::string path = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/" + example;
        RunOptions options;
        options.has_replay = true;
        options.replay_path = path;
        const std::vector<Chapter> reckoned = reckon_replay(options, {}).chapters;
        const auto listing = test::run_zephyra({"--decode", "--json", path});
        std::vector<Chapter> listed;
        std::istringstream lines(listing.out);
        for (std::string line; std::getline(lines, line);) {
            const auto object = nlohmann::json::parse(line);
            if (object["kind"] == "chapter") {
                ASSERT_EQ(object["number"], listed.size() + 1) << example;
                listed.push_back(Chapter{.first_pass = object["pass"],
                                         .last_pass = object.value("last_pass", CHAPTER_RUNS_ON),
                                         .kind = reckoned.at(listed.size()).kind,
                                         .marks = {}});
                EXPECT_EQ(object["title"], chapter_title(listed.back().kind)) << example;
                EXPECT_EQ(
                    object["time"],
                    static_cast<double>(play_time_ms(listed.back().first_pass - 1, 12)) / 1000.0)
                    << example;
            } else if (object["kind"] == "mark") {
                listed.back().marks.push_back(
                    reckoned.at(listed.size() - 1).marks.at(listed.back().marks.size()));
                EXPECT_EQ(object["pass"], listed.back().marks.back().pass) << example;
            }
        }
        EXPECT_EQ(summaries(listed), summaries(reckoned)) << example;
    }
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The timeline's model as every face draws it, and the pointer along its bar:
// the bar's length and marks as the run stands, the pass under a resting
// pointer, and what a press, a drag and letting go ask of the player.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "face/face_state.h"
#include "face/face_timeline.h"
#include "host/run_state.h"
#include "host/seek.h"
#include "player/player.h"

namespace zephyra {
namespace {

struct Standing {
    std::uint64_t passes = 0;         // passes finished
    std::uint64_t replay_passes = 0;  // where the replay ends, 0: unknown
    std::uint64_t furthest = 0;       // the furthest pass shown this session
    std::optional<std::uint64_t> seek{};
    std::optional<double> hover{};
    std::vector<Chapter> chapters{};
};

void stand(const Standing& at) {
    reset_run_state();
    reset_face_state();
    player_state = PlayerState{};
    run_state.passes = at.passes;
    player_state.replay_passes = at.replay_passes;
    player_state.furthest_pass = at.furthest;
    player_state.chapters = at.chapters;
    seek_goal.passes = at.seek;
    timeline_hover(at.hover);
}

// A replay of 440 passes: its opening, a circle, a box, then auto-draw.
std::vector<Chapter> demo_chapters() {
    return {{1, 79, ChapterKind::start, {}},
            {80, 199, ChapterKind::circle, {}},
            {200, 440, ChapterKind::box, {}},
            {441, CHAPTER_RUNS_ON, ChapterKind::auto_draw, {}}};
}

TEST(FaceTimeline, TheModelIsTheRunsPositionLengthAndMarks) {
    struct Case {
        const char* name;
        Standing at;
        TimelineModel expected;
    };
    const std::vector<TimelineMark> demo_marks = {{80, TimelineMarkKind::chapter, 1},
                                                  {200, TimelineMarkKind::chapter, 2}};
    const std::vector<Case> cases = {
        {"within the replay", {.passes = 100, .replay_passes = 290}, {100, 290, false, {}, {}}},
        {"past the replay's end: the bar is the replay's, the run past it",
         {.passes = 500, .replay_passes = 290},
         {500, 290, true, {}, {}}},
        {"after a while at full speed, every pass of the replay is still in reach",
         {.passes = 10, .replay_passes = 440, .furthest = 13897110, .hover = 0.5},
         {10, 440, false, {}, 220}},
        {"a replay of unknown length, nothing run yet", {}, {0, 1, false, {}, {}}},
        {"a run of unknown length: as far as it has gone",
         {.passes = 10, .furthest = 1000},
         {10, 1000, false, {}, {}}},
        {"a seek running ahead lengthens a bar of unknown length",
         {.passes = 5, .seek = 4000},
         {5, 4000, false, {}, {}}},
        {"a seek within the replay fills the replay's bar",
         {.passes = 5, .replay_passes = 290, .seek = 200},
         {5, 290, false, {}, {}}},
        {"each chapter after the first is a mark; the one past the end is not",
         {.passes = 90, .replay_passes = 440, .chapters = demo_chapters()},
         {90, 440, false, demo_marks, {}}},
        {"the pass under a resting pointer",
         {.passes = 5, .replay_passes = 290, .hover = 0.5},
         {5, 290, false, {}, 145}},
        {"a pointer past the bar's end rests at its end",
         {.passes = 5, .replay_passes = 290, .hover = 1.5},
         {5, 290, false, {}, 290}},
    };
    for (const Case& c : cases) {
        stand(c.at);
        const TimelineModel model = timeline_model();
        EXPECT_EQ(model.passes, c.expected.passes) << c.name;
        EXPECT_EQ(model.length, c.expected.length) << c.name;
        EXPECT_EQ(model.past_end, c.expected.past_end) << c.name;
        EXPECT_EQ(model.marks, c.expected.marks) << c.name;
        EXPECT_EQ(model.hover_pass, c.expected.hover_pass) << c.name;
        EXPECT_EQ(timeline_length(), model.length) << c.name;
    }
    seek_goal.passes.reset();
}

// A press at a chapter's mark lands on the chapter's first pass, as its key does.
TEST(FaceTimeline, APressOnAChaptersMarkSeeksToItsFirstPass) {
    stand({.passes = 5, .replay_passes = 440, .furthest = 13897110, .chapters = demo_chapters()});
    const TimelineModel model = timeline_model();
    ASSERT_FALSE(model.marks.empty());
    const TimelineMark& box = model.marks.back();
    timeline_press(timeline_share_of(box.pass, model.length));
    EXPECT_EQ(player_state.asked_seek, box.pass);
    player_state.asked_seek.reset();
    ASSERT_TRUE(player_ask_chapter(box.chapter + 1, AfterSeek::hold));
    EXPECT_EQ(player_state.asked_seek, box.pass);
    timeline_release();
}

// A press seeks to the pass under it and holds; a drag follows; letting go plays
// on only if the run played before the press.
TEST(FaceTimeline, PressDragAndLetGo) {
    struct Case {
        const char* name;
        bool paused;
        AfterSeek after_release;
    };
    const std::vector<Case> cases = {
        {"a playing run plays on", false, AfterSeek::play},
        {"a paused run stays paused", true, AfterSeek::hold},
    };
    for (const Case& c : cases) {
        stand({.passes = 50, .replay_passes = 200});
        player_state.pace.paused = c.paused;
        timeline_press(0.25);
        EXPECT_TRUE(timeline_dragging()) << c.name;
        EXPECT_EQ(player_state.asked_seek, 50u) << c.name;
        EXPECT_EQ(player_state.asked_after, AfterSeek::hold) << c.name;
        timeline_drag(0.75);
        EXPECT_EQ(player_state.asked_seek, 150u) << c.name;
        EXPECT_EQ(timeline_model().hover_pass, 150u)
            << c.name << ": the drag is where the pointer is";
        EXPECT_EQ(timeline_preview(), nullptr) << c.name << ": the run itself shows the pass";
        timeline_release();
        EXPECT_FALSE(timeline_dragging()) << c.name;
        EXPECT_EQ(player_state.asked_seek, 150u) << c.name;
        EXPECT_EQ(player_state.asked_after, c.after_release) << c.name;
    }
    player_state.asked_seek.reset();
    timeline_drag(0.5);
    EXPECT_FALSE(player_state.asked_seek.has_value()) << "a drag without a press moves nothing";
}

}  // namespace
}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The clip marked along the timeline: which passes the marks make a clip of
// (or why none), what a right click on the bar does to the marks, how the strip
// names the clip, and where the marks stand on the timeline.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "face/face_clip.h"
#include "face/face_state.h"
#include "face/face_timeline.h"
#include "host/run_state.h"
#include "player/player.h"

namespace zephyra {
namespace {

constexpr std::uint64_t UNKNOWN = 0;

// The marks are made into a clip by clip_choice: swapped marks are put in order, a mark at pass 0
// counts as pass 1, a missing start becomes pass 1 and a missing end the replay's last pass. An
// end past the replay is cut to it, and a clip starting past it is refused. A length of UNKNOWN
// leaves the marks uncut, but then only a lone start is refused, having no end to run to. For
// example, {900, 200} at 290 passes orders to 200-900, then cuts to 200-290.
TEST(FaceClip, MarksMakeTheClipOfTheReplayOrSayWhyNot) {
    struct Case {
        const char* name;
        ClipMarks marks;
        std::uint64_t replay_passes;
        ClipChoice expected;
    };
    // An accepted choice carries the range and ClipRefusal::none, so equality checks both fields.
    const auto range = [](std::uint64_t first, std::uint64_t last) {
        return ClipChoice{ClipRange{first, last}, ClipRefusal::none};
    };
    // A refused choice carries no range, only the reason.
    const auto refused = [](ClipRefusal why) { return ClipChoice{std::nullopt, why}; };
    const std::vector<Case> cases = {
        {"both marked", {60, 144}, 290, range(60, 144)},
        {"the end marked before the start: the clip runs between them",
         {144, 60},
         290,
         range(60, 144)},
        {"both at one pass: a clip of that pass", {100, 100}, 290, range(100, 100)},
        {"marked at the blank screen before the first pass: from pass 1",
         {0, 30},
         290,
         range(1, 30)},
        {"both at pass 0", {0, 0}, 290, range(1, 1)},
        {"only the start: to the replay's end", {60, std::nullopt}, 290, range(60, 290)},
        {"only the end: from the first pass", {std::nullopt, 144}, 290, range(1, 144)},
        {"an end past the replay's: cut at the replay's end", {200, 900}, 290, range(200, 290)},
        {"a start past the end, the end within: the replay's rest",
         {900, 200},
         290,
         range(200, 290)},
        {"starting at the replay's last pass", {290, 400}, 290, range(290, 290)},
        {"the whole clip past the replay's end", {300, 400}, 290, refused(ClipRefusal::past_end)},
        {"only a start past the replay's end",
         {300, std::nullopt},
         290,
         refused(ClipRefusal::past_end)},
        {"a replay of unknown length: the marks as they are", {300, 900}, UNKNOWN, range(300, 900)},
        {"only the start of a replay of unknown length",
         {60, std::nullopt},
         UNKNOWN,
         refused(ClipRefusal::no_end)},
        {"only the end of a replay of unknown length", {std::nullopt, 60}, UNKNOWN, range(1, 60)},
        {"nothing marked", {}, 290, refused(ClipRefusal::unmarked)},
    };
    // The case name is streamed into each failure, so a failing row names itself.
    for (const Case& c : cases) {
        EXPECT_EQ(clip_choice(c.marks, c.replay_passes), c.expected) << c.name;
    }
}

// With a mark missing, a click fills the start first, then the end, whatever their order. With
// both set, the mark nearer the clicked pass moves, and a tie moves the end. For example, {60,
// 144} clicked at 70 is 10 from the start and 74 from the end, so the start moves. {144, 60}
// clicked at 50 is 94 from the start slot and 10 from the end slot, so the end becomes 50 and the
// order stays swapped.
TEST(FaceClip, RightClicksMarkTheStartThenTheEndThenMoveTheNearerMark) {
    struct Case {
        const char* name;
        ClipMarks before;
        std::uint64_t pass;
        ClipMarks after;
    };
    const std::vector<Case> cases = {
        {"the first click marks the start", {}, 60, {60, std::nullopt}},
        {"the second the end", {60, std::nullopt}, 144, {60, 144}},
        {"... even before the start", {60, std::nullopt}, 10, {60, 10}},
        {"with only the end marked, the start", {std::nullopt, 144}, 60, {60, 144}},
        {"later, the nearer mark moves: the start", {60, 144}, 70, {70, 144}},
        {"later, the nearer mark moves: the end", {60, 144}, 130, {60, 130}},
        {"beyond the end, the end", {60, 144}, 200, {60, 200}},
        {"as near to both: the end", {60, 140}, 100, {60, 100}},
        {"marks in either order: the nearer still", {144, 60}, 50, {144, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clip_marks_clicked(c.before, c.pass), c.after) << c.name;
    }
}

// Times are passes divided by the pace, so 60 / 12 is 5 s ("0:05") and 144 / 12 is 12 s; equal
// marks name a single time and pass.
TEST(FaceClip, TheStripNamesTheClipByTimeAndPasses) {
    EXPECT_EQ(clip_name({60, 144}, 12), "clip 0:05-0:12, pass 60-144");
    EXPECT_EQ(clip_name({60, 60}, 12), "clip 0:05, pass 60");
    // 74,940 / 12 is 6,245 s, shown as 1:44:05 with hours. Pass numbers get thousands separators.
    EXPECT_EQ(clip_name({1200, 74940}, 12), "clip 1:40-1:44:05, pass 1,200-74,940");
    // At full speed times are read at the default pace, as the export takes them.
    EXPECT_EQ(clip_name({60, 144}, PACE_MAX), "clip 0:05-0:12, pass 60-144");
    // At 2 passes a second, 60 passes is 30 s and 144 is 72 s, shown as "1:12".
    EXPECT_EQ(clip_name({60, 144}, 2), "clip 0:30-1:12, pass 60-144");
}

// The replay's length appears in the text only for past_end; the 290 and 0 given with the other
// refusals do not show.
TEST(FaceClip, RefusalsNameTheKeysThatMendThem) {
    EXPECT_EQ(clip_refusal_text(ClipRefusal::unmarked, 290, FaceKind::window),
              "no clip: Alt+I marks its start, Alt+O its end");
    EXPECT_EQ(clip_refusal_text(ClipRefusal::no_end, 0, FaceKind::window),
              "no clip: Alt+O marks its end");
    EXPECT_EQ(clip_refusal_text(ClipRefusal::past_end, 1290, FaceKind::window),
              "no clip: it lies past the replay's end (pass 1,290)");
}

// Every piece of global state is reset before it is set, so no earlier case leaks in. The chapters
// start at 1 and 80, and only the one at 80 makes a timeline mark, with index 1.
void stand_at(std::uint64_t passes, std::uint64_t replay_passes) {
    reset_run_state();
    reset_face_state();
    player_state = PlayerState{};
    run_state.passes = passes;
    player_state.replay_passes = replay_passes;
    player_state.chapters = {{1, 79, ChapterKind::start, {}}, {80, 290, ChapterKind::circle, {}}};
}

// The clip's marks join the chapters' in the order of their passes; a mark past
// the bar's end stands at its end; a new face session has none.
TEST(FaceClip, TheMarksStandOnTheTimelineAmongTheChapters) {
    // The end is marked before the start, yet the model lists the marks by pass, with the chapter
    // mark at 80 between them.
    stand_at(100, 290);
    clip_mark_end(144);
    clip_mark_start(60);
    EXPECT_EQ(timeline_model().marks,
              (std::vector<TimelineMark>{{60, TimelineMarkKind::clip_start, 0},
                                         {80, TimelineMarkKind::chapter, 1},
                                         {144, TimelineMarkKind::clip_end, 0}}));
    // 900 is nearer the end mark (144) than the start (60), so the end moves. It keeps 900, but it
    // is drawn at the bar's end, 290.
    clip_click(900);
    EXPECT_EQ(clip_marks(), (ClipMarks{60, 900}));
    EXPECT_EQ(timeline_model().marks.back(), (TimelineMark{290, TimelineMarkKind::clip_end, 0}));
    // Clearing removes both clip marks and leaves the chapter mark.
    clip_clear();
    EXPECT_EQ(timeline_model().marks,
              (std::vector<TimelineMark>{{80, TimelineMarkKind::chapter, 1}}));
    // The marks live in the face state, so resetting it drops a start just set.
    clip_mark_start(10);
    reset_face_state();
    EXPECT_EQ(clip_marks(), ClipMarks{});
}

}  // namespace
}  // namespace zephyra

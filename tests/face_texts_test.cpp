// SPDX-License-Identifier: GPL-2.0-or-later
// What the faces say about the player: one wording for the window and the page,
// each naming its own keys, and the window's title made of the same parts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "face/face_texts.h"
#include "host/host_settings.h"

namespace zephyra {
namespace {

// playing and paused build a pace that differs only in the paused flag.
PaceState playing(std::uint32_t passes_per_second) {
    return PaceState{.passes_per_second = passes_per_second};
}

PaceState paused(std::uint32_t passes_per_second) {
    return PaceState{.passes_per_second = passes_per_second, .paused = true};
}

// A replay of 2,640 passes (3:40 at the default pace): its opening, a circle, a
// box, then auto-draw.
std::vector<Chapter> demo_chapters() {
    // The last chapter runs on without end, so passes past the replay fall in auto-draw.
    return {{1, 99, ChapterKind::start, {}},
            {100, 799, ChapterKind::circle, {}},
            {800, 2640, ChapterKind::box, {}},
            {2641, CHAPTER_RUNS_ON, ChapterKind::auto_draw, {}}};
}

// Times are passes divided by the pace, truncated: 1234 / 12 is 102.8 s, shown as "1:42", and 4400
// / 12 is 366.7 s, shown as "6:06". The "of" part is dropped when the pass is past the replay or
// the length is unknown. Hours are not folded further: 13,897,110 / 12 gives 321:41:32. While a
// seek goal is set, the position is the seek's share: 25,000,000 of 99,999,999 is "25%", 120 of
// 130 is "92%", and a goal of 0 is "100%". The position and state are the same in both faces. The
// line adds each face's keys, and a passing message replaces the line.
TEST(FaceTexts, OneWordingForBothFacesWithEachFacesKeys) {
    struct Case {
        const char* name;
        FaceFacts facts;
        const char* position;
        const char* state;
        const char* window_line;
        const char* page_line;
    };
    const std::vector<Case> cases = {
        {"playing in the replay",
         {.pass = 1234, .replay_passes = 4400, .pace = playing(12)},
         "1:42 of 6:06, pass 1,234",
         "12 passes/s",
         "12 passes/s",
         "12 passes/s"},
        {"one pass a second",
         {.pass = 3, .pace = playing(1)},
         "0:03, pass 3",
         "1 pass/s",
         "1 pass/s",
         "1 pass/s"},
        {"past the replay's end, in auto-draw",
         {.pass = 13897110, .replay_passes = 440, .pace = playing(PACE_MAX)},
         "321:41:32, pass 13,897,110",
         "full speed",
         "full speed",
         "full speed"},
        {"fast forward",
         {.pass = 10,
          .replay_passes = 440,
          .pace = {.passes_per_second = 12, .fast_forward = true}},
         "0:00 of 0:36, pass 10",
         "fast forward",
         "fast forward",
         "fast forward"},
        {"paused",
         {.pass = 200, .replay_passes = 290, .pace = paused(12)},
         "0:16 of 0:24, pass 200",
         "paused",
         "paused - Pause plays",
         "paused - Pause plays"},
        {"the mouse captured",
         {.pass = 1234, .replay_passes = 4400, .pace = playing(12), .captured = true},
         "1:42 of 6:06, pass 1,234",
         "12 passes/s",
         "12 passes/s - Ctrl+F10 frees the mouse",
         "12 passes/s - Ctrl+F10 frees the mouse"},
        {"paused with the mouse captured",
         {.pass = 5, .pace = paused(12), .captured = true},
         "0:00, pass 5",
         "paused",
         "paused - Pause plays, Ctrl+F10 frees the mouse",
         "paused - Pause plays, Ctrl+F10 frees the mouse"},
        {"seeking far ahead: the window's Esc stops it, the page has no key for it",
         {.pass = 25000000, .replay_passes = 440, .seek_goal = 99999999, .pace = paused(12)},
         "seeking to 99,999,999: 25%",
         "seeking",
         "Esc stops",
         "seeking"},
        {"seeking to the start",
         {.pass = 0, .seek_goal = 0, .pace = playing(12)},
         "seeking to 0: 100%",
         "seeking",
         "Esc stops",
         "seeking"},
        {"the end: playing again has each face's keys",
         {.pass = 440, .replay_passes = 440, .pace = playing(12), .ended = true, .captured = true},
         "0:36 of 0:36, pass 440",
         "ended",
         "ended - Alt+Home again, Esc quits",
         "ended - Alt+Shift+[ again"},
        {"the end, with a start screen to go back to",
         {.pass = 44, .pace = playing(12), .ended = true, .esc_returns = true},
         "0:03, pass 44",
         "ended",
         "ended - Alt+Home again, Esc back",
         "ended - Alt+Shift+[ again"},
        {"dragging the timeline of a run that played: letting go plays, whatever the pause",
         {.pass = 120,
          .replay_passes = 440,
          .seek_goal = 130,
          .pace = paused(12),
          .scrubbing = true,
          .scrub_plays = true},
         "seeking to 130: 92%",
         "scrubbing",
         "scrubbing - letting go plays",
         "scrubbing - letting go plays"},
        {"dragging the timeline of a paused run",
         {.pass = 120, .replay_passes = 440, .pace = paused(12), .scrubbing = true},
         "0:10 of 0:36, pass 120",
         "scrubbing",
         "scrubbing - letting go holds",
         "scrubbing - letting go holds"},
        {"the program asks whether to stop the replay",
         {.pass = 57, .replay_passes = 440, .pace = playing(12), .stop_prompt = true},
         "0:04 of 0:36, pass 57",
         "12 passes/s",
         "12 passes/s - y then Enter stops the replay",
         "12 passes/s - y then Enter stops the replay"},
        {"a passing message stands for the line",
         {.pass = 7, .pace = paused(12), .message = "saved zephyra-0001.png"},
         "0:00, pass 7",
         "paused",
         "saved zephyra-0001.png",
         "saved zephyra-0001.png"},
    };
    // The page's position and state are checked against the window's, so the two faces must agree
    // on them.
    for (const Case& c : cases) {
        const FaceTexts window = face_texts(c.facts, FaceKind::window);
        const FaceTexts page = face_texts(c.facts, FaceKind::page);
        EXPECT_EQ(text_of(window.position), c.position) << c.name;
        EXPECT_EQ(text_of(window.state), c.state) << c.name;
        EXPECT_EQ(text_of(window.line), c.window_line) << c.name;
        EXPECT_EQ(text_of(page.position), text_of(window.position)) << c.name;
        EXPECT_EQ(text_of(page.state), text_of(window.state)) << c.name;
        EXPECT_EQ(text_of(page.line), c.page_line) << c.name;
    }
}

// window_title joins "Zephyra", the file name if given, the position unless with_position is
// false, the strip's line and the note, each separated by " - ". The title uses the line without
// the passing message. For example, 1,234,567 / 12 is 102,880 s, shown as 28:34:40, and pass 780
// falls in the circle chapter (100-799).
TEST(FaceTexts, TheTitleShowsTheFileThePositionTheLineAndTheNote) {
    const std::vector<Chapter> chapters = demo_chapters();  // the facts hold a view of them
    struct Case {
        const char* name;
        FaceFacts facts;
        TitleParts parts;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"the file, the pass and the speed",
         {.pass = 1234567, .pace = playing(12)},
         {.file_name = "demo.rep"},
         "Zephyra - demo.rep - 28:34:40, pass 1,234,567 - 12 passes/s"},
        {"paused, as the strip says it",
         {.pass = 200, .replay_passes = 290, .pace = paused(12)},
         {},
         "Zephyra - 0:16 of 0:24, pass 200 - paused - Pause plays"},
        {"captured, with a note",
         {.pass = 9, .pace = playing(50), .captured = true},
         {.note = "room for 900 bytes"},
         "Zephyra - 0:00, pass 9 - 50 passes/s - Ctrl+F10 frees the mouse - room for 900 bytes"},
        {"seeking",
         {.pass = 25000000, .seek_goal = 99999999, .pace = playing(12)},
         {.file_name = "auto-draw.rep"},
         "Zephyra - auto-draw.rep - seeking to 99,999,999: 25% - Esc stops"},
        {"the end",
         {.pass = 44, .pace = playing(12), .ended = true},
         {},
         "Zephyra - 0:03, pass 44 - ended - Alt+Home again, Esc quits"},
        {"a passing message stays in the strip",
         {.pass = 7, .pace = playing(12), .message = "saved zephyra-0001.png"},
         {},
         "Zephyra - 0:00, pass 7 - 12 passes/s"},
        {"the chapter in view",
         {.pass = 780, .replay_passes = 2640, .pace = playing(12), .chapters = chapters},
         {.file_name = "demo.rep"},
         "Zephyra - demo.rep - 1:05 of 3:40, pass 780, circle - 12 passes/s"},
        {"without the position: the part that changes with the state",
         {.pass = 7, .pace = playing(12)},
         {.file_name = "demo.rep", .with_position = false},
         "Zephyra - demo.rep - 12 passes/s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_title(c.facts, c.parts), c.title) << c.name;
    }
}

// Where the run stands and where the timeline's pointer rests, each as a time
// at the pace, a pass and the chapter that holds it.
TEST(FaceTexts, ThePositionAndThePreviewNameTheTimeAndTheChapter) {
    // Pass 0 is named with the first chapter although that chapter starts at pass 1. At 24 passes
    // a second, 780 passes is "0:32" and 2640 is "1:50", while full speed reads at 12, giving
    // "1:05". 3000 is past the replay, so the "of" part is dropped and the chapter is auto-draw.
    // The preview is empty without a hover pass: 1440 / 12 gives "2:00" in the box (800-2640), and
    // without chapters it names only the time and pass.
    const std::vector<Chapter> chapters = demo_chapters();
    struct Case {
        const char* name;
        FaceFacts facts;
        const char* position;
        const char* preview;
    };
    const std::vector<Case> cases = {
        {"the opening, before the first pass",
         {.pass = 0, .replay_passes = 2640, .pace = playing(12), .chapters = chapters},
         "0:00 of 3:40, pass 0, start",
         ""},
        {"a chapter's first pass",
         {.pass = 100, .replay_passes = 2640, .pace = playing(12), .chapters = chapters},
         "0:08 of 3:40, pass 100, circle",
         ""},
        {"the time at the pace the run plays at",
         {.pass = 780, .replay_passes = 2640, .pace = playing(24), .chapters = chapters},
         "0:32 of 1:50, pass 780, circle",
         ""},
        {"full speed reads times at the default pace",
         {.pass = 780, .replay_passes = 2640, .pace = playing(PACE_MAX), .chapters = chapters},
         "1:05 of 3:40, pass 780, circle",
         ""},
        {"past the replay's end, in auto-draw",
         {.pass = 3000, .replay_passes = 2640, .pace = paused(12), .chapters = chapters},
         "4:10, pass 3,000, auto-draw",
         ""},
        {"the pointer rests over the box",
         {.pass = 5,
          .replay_passes = 2640,
          .pace = playing(12),
          .chapters = chapters,
          .hover_pass = 1440},
         "0:00 of 3:40, pass 5, start",
         "2:00, pass 1,440, box"},
        {"without chapters, time and pass",
         {.pass = 5, .pace = playing(12), .hover_pass = 780},
         "0:00, pass 5",
         "1:05, pass 780"},
    };
    for (const Case& c : cases) {
        // The page face is used here, whose position matches the window's as checked above.
        const FaceTexts texts = face_texts(c.facts, FaceKind::page);
        EXPECT_EQ(text_of(texts.position), c.position) << c.name;
        EXPECT_EQ(text_of(texts.preview), c.preview) << c.name;
    }
}

// A passing message longer than a face's text (a screenshot not saved, with the
// system's reason) is cut, never written past the text's end.
TEST(FaceTexts, ALongMessageIsCut) {
    // 300 bytes is taken as more than a face's text holds; the line keeps only the message's first
    // FACE_TEXT_BYTES - 1 characters.
    const std::string message(300, 'x');
    const FaceTexts texts = face_texts(FaceFacts{.message = message}, FaceKind::window);
    EXPECT_EQ(text_of(texts.line), message.substr(0, FACE_TEXT_BYTES - 1));
}

}  // namespace
}  // namespace zephyra

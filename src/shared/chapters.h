// SPDX-License-Identifier: GPL-2.0-or-later
// The chapters of a run: the stretches of passes in which one thing is drawn (a
// tool's shapes, auto-draw, live input), derived from what the program does as
// it plays the replay, never from a reading of its bytes. The shell gathers
// where each chapter starts while it reckons the replay's length ahead
// (shell/reckoning.h); make_chapters turns those starts into the list that every
// face, the listing and the export read, by one rule:
//
// - a chapter begins at the first pass that a tool command's tool draws in, at
//   the first pass run with auto-draw on, and at the first pass after the
//   replay's end when the run goes on (auto-draw or live input); the passes
//   before the first of them are the chapter "start";
// - consecutive chapters of one kind are one chapter;
// - a chapter shorter than SHORTEST_CHAPTER_PASSES (a tool picked and left at
//   once) folds into the next, which then begins where it began; the last one
//   folds into the one before;
// - a change of scroll mode or rubber band is a mark within its chapter.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zephyra {

enum class ChapterKind : std::uint8_t {
    start,         // the replay's opening, before its first tool
    freehand,      // F
    line,          // L
    rectangle,     // R
    circle,        // C
    box,           // B
    centred_box,   // V
    joined_lines,  // M
    auto_draw,     // auto-draw on: its random walk, or its recorded moves
    live,          // live input, where the replay ends and the run goes on
};

enum class ChapterMarkKind : std::uint8_t {
    scroll_up,        // Shift-F1
    converge,         // Shift-F2: converging scroll, shapes mirrored
    rubber_band_on,   // F7
    rubber_band_off,  // F7 again
};

struct ChapterMark {
    std::uint64_t pass = 0;  // the pass in which the setting changed, from 1
    ChapterMarkKind kind = ChapterMarkKind::scroll_up;
};

// last_pass of a chapter that runs on to the run's end (auto-draw or live input,
// whose end the replay does not tell).
inline constexpr std::uint64_t CHAPTER_RUNS_ON = std::numeric_limits<std::uint64_t>::max();

// A stretch this short is a tool picked and left (half a second at the modelled
// PC's pace of 12 passes a second); every shape of the examples takes a second
// or more.
inline constexpr std::uint64_t SHORTEST_CHAPTER_PASSES = 6;

struct Chapter {
    // Its first pass, from 1: the picture after it is where the chapter opens
    // (a seek to the chapter, --from chN). Each chapter begins the pass after
    // the one before it ends, the first at pass 1.
    std::uint64_t first_pass = 1;
    // Its last pass (--to chN), or CHAPTER_RUNS_ON.
    std::uint64_t last_pass = CHAPTER_RUNS_ON;
    ChapterKind kind = ChapterKind::start;  // what is drawn; chapter_title names it
    std::vector<ChapterMark> marks;         // within first_pass..last_pass, in order
};

// Where a chapter begins, as the shell sees it during the run.
struct ChapterStart {
    std::uint64_t pass = 1;
    ChapterKind kind = ChapterKind::start;
};

// The chapters of a run from its chapter starts (in the order of their passes;
// of two at one pass the later counts), its marks (in order) and its last pass
// (CHAPTER_RUNS_ON: the run goes on past what was seen). None for a run of no
// pass.
std::vector<Chapter> make_chapters(std::span<const ChapterStart> starts,
                                   std::span<const ChapterMark> marks, std::uint64_t last_pass);

// A chapter's short title, as faces and the listing show it: "circle",
// "auto-draw", "live".
std::string_view chapter_title(ChapterKind kind);

// A mark's title: "converging scroll", "rubber band on".
std::string_view chapter_mark_title(ChapterMarkKind kind);

// The chapter that holds `pass` (before the first pass: the first chapter); its
// index, none without chapters.
std::optional<std::size_t> chapter_at(std::span<const Chapter> chapters, std::uint64_t pass);

// The first chapter that begins after `pass` (the next chapter's key), and the
// last one that begins before it (the previous chapter's key: from inside a
// chapter, back to its start).
std::optional<std::size_t> chapter_after(std::span<const Chapter> chapters, std::uint64_t pass);
std::optional<std::size_t> chapter_before(std::span<const Chapter> chapters, std::uint64_t pass);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Every text a face shows about the player, in one wording for the window and
// the page: where the run stands, as a time at the pace, a pass and the chapter
// ("1:05 of 3:40, pass 780, circle"), its state ("12 passes/s", "paused",
// "ended"), what to press next ("Pause plays"), the two
// together as one line (the window's strip, the end of its title) and the
// window's title. They are made from plain facts, so every wording is a table
// test; the only difference between the faces is the names of their keys,
// which come from their columns of the hotkey table (hotkeys.h): the window's
// "Alt+Home" is the page's "Alt+Shift+[".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "face/hotkeys.h"
#include "player/pace.h"
#include "shared/chapters.h"

namespace zephyra {

// A text a face shows, made without the heap (the texts are made again
// whenever a face looks whether it is out of date, and the page's engine stays
// small): at most FACE_TEXT_BYTES - 1 bytes, a longer one cut.
inline constexpr std::size_t FACE_TEXT_BYTES = 96;
struct FaceText {
    std::array<char, FACE_TEXT_BYTES> bytes{};
    std::size_t size = 0;
};
inline std::string_view text_of(const FaceText& text) { return {text.bytes.data(), text.size}; }
inline bool operator==(const FaceText& a, const FaceText& b) { return text_of(a) == text_of(b); }

// Appends a piece, cut where the text is full.
void put(FaceText& text, std::string_view piece);

// What the texts say, as the player and the face hold it now.
struct FaceFacts {
    std::uint64_t pass = 0;                    // passes finished
    std::uint64_t replay_passes = 0;           // where the replay ends, 0: unknown
    std::optional<std::uint64_t> seek_goal{};  // a seek under way to this pass
    PaceState pace{};                          // the speed, the pause, fast forward
    bool ended = false;                        // the run is over, its picture kept
    bool captured = false;                     // the mouse belongs to the face
    bool esc_returns = false;    // at the end, Esc goes back to the start screen (not quits)
    bool scrubbing = false;      // the timeline is dragged: the run follows the pointer
    bool scrub_plays = false;    // ... and letting go of it plays on
    bool stop_prompt = false;    // the program asks "Stop re-play?" and waits for the answer
    std::string_view message{};  // a passing message in place of the line (a screenshot saved)
    std::span<const Chapter> chapters{};        // the run's, which name the pass's chapter
    std::optional<std::uint64_t> hover_pass{};  // the timeline's resting pointer is at this pass
};

struct FaceTexts {
    // Where the run stands, as the time at the pace (time_pace), the pass and
    // the chapter: "1:05 of 3:40, pass 780, circle" within the replay, "1:44:05,
    // pass 74,940, auto-draw" past its end or when its end is unknown, "seeking
    // to 99,999,999: 25%" while a seek runs ahead.
    FaceText position;
    // The player's state in a word or two: "12 passes/s", "1 pass/s", "full
    // speed", "fast forward", "paused", "seeking", "scrubbing", "ended".
    FaceText state;
    // What to press next, or empty: "Pause plays", "Esc stops", "Alt+Home again,
    // Esc quits", "Ctrl+F10 frees the mouse", several joined by ", ".
    FaceText hint;
    // The state and the hint as one line ("paused - Pause plays"; while a seek
    // runs the position speaks for the state: "Esc stops"), or the passing
    // message in their place.
    FaceText line;
    // The label of the preview at the timeline's resting pointer, or empty:
    // the time, the pass and the chapter there ("1:05, pass 780, circle").
    FaceText preview;
};

FaceTexts face_texts(const FaceFacts& facts, FaceKind face);

// The player's facts as they stand now, the timeline's resting pointer with
// them (the face's own, the capture, the Esc of the end and a message, left as
// they start).
FaceFacts player_facts();

// How far a seek from pass 0 to `goal` has come at `pass`, 0 to 100 (100 for a
// seek to the start).
std::uint64_t seek_percent(std::uint64_t pass, std::uint64_t goal);

// The window's title: "Zephyra[ - <file>][ - <position>] - <state and hint>[ -
// <note>]" (the passing message stays in the strip). Without `with_position`
// the position is left out: the title's part that changes only with the state.
struct TitleParts {
    std::string_view file_name{};  // the replay's, or empty
    std::string_view note{};       // the session's own note (a recording's room left), or empty
    bool with_position = true;
};
std::string window_title(const FaceFacts& facts, const TitleParts& parts);

}  // namespace zephyra

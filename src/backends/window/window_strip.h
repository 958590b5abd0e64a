// SPDX-License-Identifier: GPL-2.0-or-later
// What the strip below the picture says, as two short texts: where the run
// stands on the left (the pass, or how far a seek has got), and on the right the
// player's state, what to press next, or a passing message (a screenshot
// saved). They are drawn in our console font, twice its size where both fit the
// bar's width and at its own size where they do not, so that the text is never
// cut, down to the smallest window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/pace.h"

namespace zephyra {

struct StripFacts {
    std::uint64_t pass = 0;
    std::uint64_t replay_passes = 0;           // where the replay ends, 0: unknown
    std::optional<std::uint64_t> seek_goal{};  // a seek under way to this pass
    bool ended = false;                        // the run is over, its picture kept
    bool esc_returns = false;                  // at the end, Esc goes back to the start screen
    std::string_view pace{};                   // strip_pace_label
    bool captured = false;                     // the mouse is the window's
    std::string_view message{};                // a passing message, or empty
};

struct StripText {
    std::string left;
    std::string right;
};

StripText strip_text(const StripFacts& facts);

// The pace in a few words: "12 passes/s", "full speed", "paused: Pause plays".
std::string strip_pace_label(const PaceState& pace);

// The console font's cells are this many pixels square.
inline constexpr int STRIP_FONT_CELL = 8;

// How many times the font's size the texts are drawn, for a bar `width_pixels`
// wide: 2 where both fit with a gap of two characters between them, else 1.
int strip_text_zoom(const StripText& text, int width_pixels);

}  // namespace zephyra

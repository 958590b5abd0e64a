// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_strip.h"

#include "host/host_settings.h"
#include "shared/number_text.h"

namespace zephyra {

namespace {

constexpr int LARGE_ZOOM = 2;
constexpr std::size_t GAP_CHARACTERS = 2;

// Past the replay's end (auto-draw, live input) the bar's yellow mark shows
// where it ended: the text gives the pass alone.
std::string where_the_run_stands(const StripFacts& facts) {
    if (facts.seek_goal) {
        const std::uint64_t goal = *facts.seek_goal;
        return "seeking to " + with_thousands(goal) + ": " +
               std::to_string(seek_percent(facts.pass, goal)) + "%";
    }
    std::string text = "pass " + with_thousands(facts.pass);
    if (facts.replay_passes > 0 && facts.pass <= facts.replay_passes) {
        text += " of " + with_thousands(facts.replay_passes);
    }
    return text;
}

std::string what_to_do(const StripFacts& facts) {
    if (!facts.message.empty()) {
        return std::string(facts.message);
    }
    if (facts.seek_goal) {
        return "Esc stops";
    }
    if (facts.ended) {
        return facts.esc_returns ? "end: Alt+Home again, Esc back"
                                 : "end: Alt+Home again, Esc quits";
    }
    std::string text(facts.pace);
    if (facts.captured) {
        text += " - Ctrl+F10 frees the mouse";
    }
    return text;
}

}  // namespace

StripText strip_text(const StripFacts& facts) {
    return StripText{where_the_run_stands(facts), what_to_do(facts)};
}

std::string strip_pace_label(const PaceState& pace) {
    if (pace.paused) {
        return "paused: Pause plays";
    }
    return pace_label(pace);
}

int strip_text_zoom(const StripText& text, int width_pixels) {
    const std::size_t characters = text.left.size() + GAP_CHARACTERS + text.right.size();
    const auto large = static_cast<std::size_t>(STRIP_FONT_CELL * LARGE_ZOOM);
    return characters * large <= static_cast<std::size_t>(width_pixels) ? LARGE_ZOOM : 1;
}

}  // namespace zephyra

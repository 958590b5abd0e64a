// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_texts.h"

#include <algorithm>

#include "host/host_settings.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "player/player.h"
#include "shared/number_text.h"

namespace zephyra {

namespace {

// Esc is the window's own key at the end and during a seek, not a hotkey of the
// table: the page leaves Esc to the browser (it lets go of the pointer).
constexpr std::string_view WINDOW_ESC = "Esc";
constexpr std::string_view JOIN = " - ";

std::string position_text(const FaceFacts& facts) {
    std::string text;
    if (facts.seek_goal) {
        const std::uint64_t goal = *facts.seek_goal;
        text.append("seeking to ").append(with_thousands(goal)).append(": ");
        text.append(std::to_string(seek_percent(facts.pass, goal))).append("%");
        return text;
    }
    // Past the replay's end (auto-draw, live input) the timeline's mark shows
    // where it ended: the text gives the pass alone.
    text = pass_text(facts.pass);
    if (facts.replay_passes > 0 && facts.pass <= facts.replay_passes) {
        text.append(" of ").append(with_thousands(facts.replay_passes));
    }
    return text;
}

std::string speed_text(std::uint32_t passes_per_second) {
    if (passes_per_second == PACE_MAX) {
        return "full speed";
    }
    return std::to_string(passes_per_second)
        .append(passes_per_second == 1 ? " pass/s" : " passes/s");
}

std::string state_text(const FaceFacts& facts) {
    if (facts.ended) {
        return "ended";
    }
    if (facts.seek_goal) {
        return "seeking";
    }
    if (facts.pace.paused) {
        return "paused";
    }
    if (facts.pace.fast_forward) {
        return "fast forward";
    }
    return speed_text(facts.pace.passes_per_second);
}

// Adds "<keys> <effect>" to the hints, where the face has keys for it.
void add_hint(std::string& hints, std::string_view keys, std::string_view effect) {
    if (keys.empty()) {
        return;
    }
    if (!hints.empty()) {
        hints.append(", ");
    }
    hints.append(keys).append(" ").append(effect);
}

std::string hint_text(const FaceFacts& facts, FaceKind face) {
    const bool window = face == FaceKind::window;
    std::string hints;
    if (facts.seek_goal) {
        add_hint(hints, window ? WINDOW_ESC : "", "stops");
    } else if (facts.ended) {
        add_hint(hints, first_hotkey_for(PlayerAction::to_start, face), "again");
        add_hint(hints, window ? WINDOW_ESC : "", facts.esc_returns ? "back" : "quits");
    } else {
        if (facts.pace.paused) {
            add_hint(hints, first_hotkey_for(PlayerAction::pause, face), "plays");
        }
        if (facts.captured) {
            add_hint(hints, first_hotkey_for(PlayerAction::release_mouse, face), "frees the mouse");
        }
    }
    return hints;
}

// While a seek runs, the position says so: the line gives what stops it.
std::string line_text(const FaceFacts& facts, const FaceTexts& texts) {
    if (!facts.message.empty()) {
        return std::string(facts.message);
    }
    if (facts.seek_goal && !texts.hint.empty()) {
        return texts.hint;
    }
    std::string line = texts.state;
    if (!texts.hint.empty()) {
        line.append(JOIN).append(texts.hint);
    }
    return line;
}

}  // namespace

FaceTexts face_texts(const FaceFacts& facts, FaceKind face) {
    FaceTexts texts;
    texts.position = position_text(facts);
    texts.state = state_text(facts);
    texts.hint = hint_text(facts, face);
    texts.line = line_text(facts, texts);
    return texts;
}

FaceFacts player_facts() {
    FaceFacts facts;
    facts.pass = passes_finished();
    facts.replay_passes = player.replay_passes;
    facts.seek_goal = seeking() ? seek_goal.passes : std::nullopt;
    facts.pace = player.pace;
    facts.ended = player.ended;
    return facts;
}

std::uint64_t seek_percent(std::uint64_t pass, std::uint64_t goal) {
    return goal == 0 ? 100 : std::min<std::uint64_t>(100, pass * 100 / goal);
}

std::string pass_text(std::uint64_t pass) {
    return std::string("pass ").append(with_thousands(pass));
}

std::string window_title(const FaceFacts& facts, const TitleParts& parts) {
    FaceFacts lasting = facts;
    lasting.message = {};
    const FaceTexts texts = face_texts(lasting, FaceKind::window);
    std::string title = "Zephyra";
    for (const std::string_view part :
         {parts.file_name,
          parts.with_position ? std::string_view(texts.position) : std::string_view(),
          std::string_view(texts.line), parts.note}) {
        if (!part.empty()) {
            title += JOIN;
            title += part;
        }
    }
    return title;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_texts.h"

#include <algorithm>
#include <cstring>

#include "face/face_state.h"
#include "face/face_timeline.h"
#include "host/host_settings.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "player/player.h"
#include "shared/number_text.h"
#include "shared/play_time.h"

namespace zephyra {

namespace {

// Esc is the window's own key at the end and during a seek, not a hotkey of the
// table: the page leaves Esc to the browser (it lets go of the pointer).
constexpr std::string_view WINDOW_ESC = "Esc";
constexpr std::string_view JOIN = " - ";
// Between the time, the pass and the chapter of a position. (Plain ASCII: the
// window's console font has one glyph a byte.)
constexpr std::string_view PART = ", ";

void put_number(FaceText& text, std::uint64_t number, bool grouped = true) {
    NumberDigits digits{};
    put(text, number_digits(number, grouped, digits));
}

FaceText seek_text(std::uint64_t pass, std::uint64_t goal) {
    FaceText text;
    put(text, "seeking to ");
    put_number(text, goal);
    put(text, ": ");
    put_number(text, seek_percent(pass, goal), false);
    put(text, "%");
    return text;
}

// ", pass 780, circle": the pass and the chapter that holds it, if any.
void put_pass_and_chapter(FaceText& text, std::uint64_t pass, const FaceFacts& facts) {
    put(text, PART);
    put(text, "pass ");
    put_number(text, pass);
    if (const auto chapter = chapter_at(facts.chapters, pass)) {
        put(text, PART);
        put(text, chapter_title(facts.chapters[*chapter].kind));
    }
}

FaceText position_text(const FaceFacts& facts) {
    if (facts.seek_goal) {
        return seek_text(facts.pass, *facts.seek_goal);
    }
    const std::uint32_t pace = time_pace(facts.pace.passes_per_second);
    FaceText text;
    put(text, play_time_text(facts.pass, pace));
    // Past the replay's end (auto-draw, live input) the timeline shows that it
    // ended: the text gives the time alone.
    if (facts.replay_passes > 0 && facts.pass <= facts.replay_passes) {
        put(text, " of ");
        put(text, play_time_text(facts.replay_passes, pace));
    }
    put_pass_and_chapter(text, facts.pass, facts);
    return text;
}

FaceText preview_label(std::uint64_t pass, const FaceFacts& facts) {
    FaceText text;
    put(text, play_time_text(pass, time_pace(facts.pace.passes_per_second)));
    put_pass_and_chapter(text, pass, facts);
    return text;
}

// A word for the state, or empty when the speed is the state.
std::string_view state_word(const FaceFacts& facts) {
    if (facts.ended) {
        return "ended";
    }
    if (facts.scrubbing) {
        return "scrubbing";
    }
    if (facts.seek_goal) {
        return "seeking";
    }
    if (facts.pace.paused) {
        return "paused";
    }
    return facts.pace.fast_forward ? "fast forward" : "";
}

FaceText state_text(const FaceFacts& facts) {
    FaceText text;
    const std::string_view word = state_word(facts);
    const std::uint32_t passes_per_second = facts.pace.passes_per_second;
    if (!word.empty()) {
        put(text, word);
    } else if (passes_per_second == PACE_MAX) {
        put(text, "full speed");
    } else {
        put_number(text, passes_per_second, false);
        put(text, passes_per_second == 1 ? " pass/s" : " passes/s");
    }
    return text;
}

// Adds "<keys> <effect>" to the hints, where the face has keys for it.
void add_hint(FaceText& hints, std::string_view keys, std::string_view effect) {
    if (keys.empty()) {
        return;
    }
    if (hints.size != 0) {
        put(hints, ", ");
    }
    put(hints, keys);
    put(hints, " ");
    put(hints, effect);
}

FaceText hint_text(const FaceFacts& facts, FaceKind face) {
    const bool window = face == FaceKind::window;
    FaceText hints;
    if (facts.scrubbing) {
        // What letting go does, which no key decides meanwhile.
        put(hints, facts.scrub_plays ? "letting go plays" : "letting go holds");
    } else if (facts.stop_prompt) {
        put(hints, "y then Enter stops the replay");
    } else if (facts.seek_goal) {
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
FaceText line_text(const FaceFacts& facts, const FaceTexts& texts) {
    FaceText line;
    if (!facts.message.empty()) {
        put(line, facts.message);
    } else if (facts.seek_goal && !facts.scrubbing && texts.hint.size != 0) {
        line = texts.hint;
    } else {
        line = texts.state;
        if (texts.hint.size != 0) {
            put(line, JOIN);
            put(line, text_of(texts.hint));
        }
    }
    return line;
}

}  // namespace

void put(FaceText& text, std::string_view piece) {
    const std::size_t room = text.bytes.size() - 1 - text.size;
    const std::size_t length = std::min(piece.size(), room);
    std::memcpy(text.bytes.data() + text.size, piece.data(), length);
    text.size += length;
}

FaceTexts face_texts(const FaceFacts& facts, FaceKind face) {
    FaceTexts texts;
    texts.position = position_text(facts);
    texts.state = state_text(facts);
    texts.hint = hint_text(facts, face);
    texts.line = line_text(facts, texts);
    if (facts.hover_pass) {
        texts.preview = preview_label(*facts.hover_pass, facts);
    }
    return texts;
}

FaceFacts player_facts() {
    FaceFacts facts;
    facts.pass = passes_finished();
    facts.replay_passes = player_state.replay_passes;
    facts.seek_goal = seek_under_way() ? seek_goal.passes : std::nullopt;
    facts.pace = player_state.pace;
    facts.ended = player_state.ended;
    facts.scrubbing = timeline_dragging();
    facts.scrub_plays = face_state.pointer.drag_plays;
    facts.chapters = player_state.chapters;
    facts.hover_pass = timeline_hover_pass();
    return facts;
}

std::uint64_t seek_percent(std::uint64_t pass, std::uint64_t goal) {
    return goal == 0 ? 100 : std::min<std::uint64_t>(100, pass * 100 / goal);
}

std::string window_title(const FaceFacts& facts, const TitleParts& parts) {
    FaceFacts lasting = facts;
    lasting.message = {};
    const FaceTexts texts = face_texts(lasting, FaceKind::window);
    std::string title = "Zephyra";
    for (const std::string_view part :
         {parts.file_name, parts.with_position ? text_of(texts.position) : std::string_view(),
          text_of(texts.line), parts.note}) {
        if (!part.empty()) {
            title += JOIN;
            title += part;
        }
    }
    return title;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_clip.h"

#include <algorithm>
#include <utility>

#include "face/face_state.h"
#include "host/host_settings.h"
#include "shared/number_text.h"
#include "shared/play_time.h"

namespace zephyra {

namespace {

// Pass 0 is the blank screen before the first pass: a clip starts at pass 1 at
// the earliest, as an export does.
constexpr std::uint64_t FIRST_PASS = 1;

}  // namespace

ClipChoice clip_choice(const ClipMarks& marks, std::uint64_t replay_passes) {
    // Both marks are absent.
    if (!marks.start && !marks.end) {
        return ClipChoice{std::nullopt, ClipRefusal::unmarked};
    }
    if (!marks.end && replay_passes == 0) {
        return ClipChoice{std::nullopt, ClipRefusal::no_end};
    }
    // Only the start is marked, so it is set here. With start 500 and a replay of 400 passes, it
    // is refused.
    if (!marks.end && replay_passes > 0 && *marks.start > replay_passes) {
        return ClipChoice{std::nullopt, ClipRefusal::past_end};
    }
    // A missing start is pass 1. A missing end is the replay's last pass, which is known by now.
    // Marks made in reverse order are swapped: start 144 with end 60 gives 60..144.
    std::uint64_t first = marks.start.value_or(FIRST_PASS);
    std::uint64_t last = marks.end.value_or(replay_passes);
    if (first > last) {
        std::swap(first, last);
    }
    // Marks at pass 0 become 1..1.
    first = std::max(first, FIRST_PASS);
    last = std::max(last, first);
    // A known end clips the range: marks 60 and 900 with a 400-pass replay give 60..400. An
    // unknown end (0) leaves the marks as they are.
    if (replay_passes > 0) {
        if (first > replay_passes) {
            return ClipChoice{std::nullopt, ClipRefusal::past_end};
        }
        last = std::min(last, replay_passes);
    }
    return ClipChoice{ClipRange{first, last}, ClipRefusal::none};
}

std::string clip_name(const ClipRange& range, std::uint32_t passes_per_second) {
    const std::uint32_t pace = time_pace(passes_per_second);
    if (range.first == range.last) {
        return "clip " + play_time_text(range.first, pace) + ", pass " +
               with_thousands(range.first);
    }
    return "clip " + play_time_text(range.first, pace) + "-" + play_time_text(range.last, pace) +
           ", pass " + with_thousands(range.first) + "-" + with_thousands(range.last);
}

std::string clip_refusal_text(ClipRefusal refusal, std::uint64_t replay_passes, FaceKind face) {
    const std::string start_key(first_hotkey_for(PlayerAction::clip_start, face));
    const std::string end_key(first_hotkey_for(PlayerAction::clip_end, face));
    // Each refusal names the face's own first key for the actions that mend it.
    switch (refusal) {
        case ClipRefusal::none: return "";
        case ClipRefusal::unmarked:
            return "no clip: " + start_key + " marks its start, " + end_key + " its end";
        case ClipRefusal::no_end: return "no clip: " + end_key + " marks its end";
        case ClipRefusal::past_end:
            return "no clip: it lies past the replay's end (pass " + with_thousands(replay_passes) +
                   ")";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

ClipMarks clip_marks_clicked(const ClipMarks& marks, std::uint64_t pass) {
    ClipMarks clicked = marks;
    if (!marks.start) {
        clicked.start = pass;
    } else if (!marks.end) {
        clicked.end = pass;
    } else {
        // Absolute distance, kept unsigned on both sides of the click.
        const auto distance = [pass](std::uint64_t mark) {
            return mark > pass ? mark - pass : pass - mark;
        };
        (distance(*marks.start) < distance(*marks.end) ? clicked.start : clicked.end) = pass;
    }
    return clicked;
}

// These act on the shared face_state record, which reset_face_state also clears.
void clip_mark_start(std::uint64_t pass) { face_state.clip.start = pass; }

void clip_mark_end(std::uint64_t pass) { face_state.clip.end = pass; }

void clip_click(std::uint64_t pass) { face_state.clip = clip_marks_clicked(face_state.clip, pass); }

void clip_clear() { face_state.clip = ClipMarks{}; }

const ClipMarks& clip_marks() { return face_state.clip; }

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The clip a person marks along the timeline to share it: a start and an end,
// each set at the pass in view (by key, or by a right click on the bar) and
// shown as marks on the timeline. The clip is what a fresh run of the same
// replay makes again, so it ends at the latest where the replay does: past
// that point the run goes on with what the person did live or with auto-draw
// waiting for a key, which no export can repeat. The marks may be set in either
// order; the clip runs from the earlier to the later. With only its start
// marked it runs to the replay's end, with only its end marked from the first
// pass. The marks live with the face's session: a new replay starts without.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "face/hotkeys.h"

namespace zephyra {

struct ClipMarks {
    std::optional<std::uint64_t> start;  // the clip's first pass, as marked; none: not marked
    std::optional<std::uint64_t> end;    // its last, as marked; none: not marked
    bool operator==(const ClipMarks&) const = default;
};

// The passes a clip shows, first to last, both included; first at least 1.
struct ClipRange {
    std::uint64_t first = 1;
    std::uint64_t last = 1;
    bool operator==(const ClipRange&) const = default;
};

// Why marks make no clip.
enum class ClipRefusal : std::uint8_t {
    none,
    unmarked,  // neither end is marked
    no_end,    // only the start, and where the replay ends is not known
    past_end,  // the whole clip lies past the replay's end
};

struct ClipChoice {
    std::optional<ClipRange> range;
    ClipRefusal refusal = ClipRefusal::none;  // none exactly when there is a range
    bool operator==(const ClipChoice&) const = default;
};

// The clip that `marks` make in a run whose replay ends after `replay_passes`
// passes (0: not known).
ClipChoice clip_choice(const ClipMarks& marks, std::uint64_t replay_passes);

// "clip 0:05-0:12, pass 60-144" (one pass: "clip 0:05, pass 60"), the times at
// `passes_per_second` (time_pace).
std::string clip_name(const ClipRange& range, std::uint32_t passes_per_second);

// What a refusal says, with the face's keys that mend it.
std::string clip_refusal_text(ClipRefusal refusal, std::uint64_t replay_passes, FaceKind face);

// The marks after a click that marks the clip at `pass` (a right click on the
// timeline): the first marks the start, the second the end, and each later one
// moves the nearer mark there (the end, when both are as near), so that two
// clicks make a clip and one more mends either end of it.
ClipMarks clip_marks_clicked(const ClipMarks& marks, std::uint64_t pass);

// The marks of the face's session: set one at `pass`, clear both, read them.
void clip_mark_start(std::uint64_t pass);
void clip_mark_end(std::uint64_t pass);
void clip_click(std::uint64_t pass);
void clip_clear();
const ClipMarks& clip_marks();

}  // namespace zephyra

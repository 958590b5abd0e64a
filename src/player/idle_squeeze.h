// SPDX-License-Identifier: GPL-2.0-or-later
// Squeezing still stretches while playing: where the picture and the tone stay
// as they are for longer than an idle limit, the player plays the passes beyond
// it at once instead of at the pace, so that a slow replay's long pauses (or a
// picture that has stopped changing) last no longer than the limit. The passes
// themselves all run, in order, as ever: only the waiting between them goes, so
// every picture after the stretch is the one the unsqueezed run shows. The
// rule is the export's --idle-limit, applied to the time a person watches.
//
// A pass counts as unchanged when the frame (the adapter's memory as laid out),
// the picture's colour and the tone (sounding, and its pitch) are those after
// the pass before.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/adapter_record.h"

namespace zephyra {

struct IdleSqueeze {
    std::optional<std::uint32_t> limit_ms;  // none: no squeezing
    std::uint64_t unchanged = 0;            // passes in a row that changed nothing
    bool seen = false;                      // `after` holds the picture after a pass
    FrameImage frame{};                     // ... the frame then
    int colour = 0;                         // ... its colour
    bool sounding = false;                  // ... and the tone
    std::uint16_t divisor = 0;
};

// A fresh watch, squeezing beyond `limit_ms` (none: never).
IdleSqueeze idle_squeeze_start(std::optional<std::uint32_t> limit_ms);

// After a pass played at `passes_per_second`: whether it lies beyond the limit
// in a still stretch, so that the next pass may run at once. Looks at the
// picture and the tone only when a limit is set.
bool idle_pass_beyond_limit(IdleSqueeze& watch, std::uint32_t passes_per_second);

// The same decision from what the pass changed, for the tests: `changed` when
// its picture or tone differ from the pass before.
bool still_pass_beyond_limit(IdleSqueeze& watch, bool changed, std::uint32_t passes_per_second);

}  // namespace zephyra

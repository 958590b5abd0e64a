// SPDX-License-Identifier: GPL-2.0-or-later
#include "player/idle_squeeze.h"

#include "platform/adapter_memory.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "shared/play_time.h"

namespace zephyra {

namespace {

// Notes the picture and tone after this pass; whether they differ from the
// ones after the pass before.
bool note_pass(IdleSqueeze& watch) {
    // A fresh frame is laid out on each call; the very first call always reports a change, since
    // nothing has been seen yet.
    FrameImage frame;
    lay_out_frame(frame);
    const int colour = selected_foreground_colour();
    const bool sounding = speaker_sounding();
    const std::uint16_t divisor = speaker_divisor();
    // The divisor counts only while the tone sounds, so a silent speaker whose pitch setting moves
    // still counts as unchanged.
    const bool changed = !watch.seen || frame != watch.frame || colour != watch.colour ||
                         sounding != watch.sounding || (sounding && divisor != watch.divisor);
    watch.seen = true;
    watch.frame = frame;
    watch.colour = colour;
    watch.sounding = sounding;
    watch.divisor = divisor;
    return changed;
}

}  // namespace

IdleSqueeze idle_squeeze_start(std::optional<std::uint32_t> limit_ms) {
    IdleSqueeze watch;
    watch.limit_ms = limit_ms;
    return watch;
}

bool still_pass_beyond_limit(IdleSqueeze& watch, bool changed, std::uint32_t passes_per_second) {
    if (changed) {
        watch.unchanged = 0;
        return false;
    }
    ++watch.unchanged;
    // Strictly greater: with an allowance of 50 passes from idle_passes_shown, passes 1 to 50 of a
    // still stretch keep the pace, and the 51st onward run at once. This needs limit_ms to be set.
    return watch.unchanged > idle_passes_shown(*watch.limit_ms, passes_per_second);
}

bool idle_pass_beyond_limit(IdleSqueeze& watch, std::uint32_t passes_per_second) {
    // Returns before note_pass, so `unchanged` and the stored picture and tone are left untouched.
    if (!watch.limit_ms) {
        return false;
    }
    return still_pass_beyond_limit(watch, note_pass(watch), passes_per_second);
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/speaker.h"

#include "host/host.h"
#include "host/run_hook.h"
#include "platform/platform_state.h"

namespace zephyra {

namespace {

// The host and then the observers get the same state and count.
void sound(bool sounding) {
    platform.speaker_sounding = sounding;
    host().speaker(sounding, platform.speaker_count);
    announce_tone(sounding, platform.speaker_count);
}

}  // namespace

void speaker_on(std::uint16_t divisor) {
    // Repeating the tone that is already sounding is ignored, so observers hear of each change
    // once.
    if (platform.speaker_sounding && platform.speaker_count == divisor) {
        return;
    }
    platform.speaker_count = divisor;
    sound(true);
}

void speaker_off() {
    // Turning off a silent speaker does nothing; the count is kept, so speaker_divisor still gives
    // the last one.
    if (platform.speaker_sounding) {
        sound(false);
    }
}

bool speaker_sounding() { return platform.speaker_sounding; }
std::uint16_t speaker_divisor() { return platform.speaker_count; }

}  // namespace zephyra

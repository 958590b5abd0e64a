// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker through the host's sound device: the synthesised square wave plays
// in the device's own thread, which reads the speaker's state as the program last
// set it. Without a sound device (or with --mute) everything here is silent.
#pragma once

#include <cstdint>

namespace zephyra {

// Opens the sound device; false (after one line on standard error) when there is
// none, and the program plays silently. volume_percent 0-100.
bool audio_open(std::int32_t volume_percent);
void audio_close();

// The speaker as the program set it; divisor 0 counts as 65536.
void audio_tone(bool sounding, std::uint16_t divisor);

// The console bell: a short tone at the BIOS's bell pitch, over the speaker's tone.
void audio_beep();

// The tone's volume from now on, 0-100.
void audio_volume(std::int32_t volume_percent);

// While held (the window is paused) the speaker is silent.
void audio_hold(bool held);

// The device's sample rate and the samples it asks for at a time (0 when closed).
struct AudioFormat {
    std::int32_t sample_rate_hz = 0;
    std::int32_t buffer_samples = 0;
};
AudioFormat audio_format();

}  // namespace zephyra

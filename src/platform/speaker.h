// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker driven by timer channel 2 in square-wave mode: a tone at the
// timer clock (1,193,182 Hz) divided by a 16-bit count, 0 counting as 65536.
#pragma once

#include <cstdint>

namespace zephyra {

inline constexpr double TIMER_CLOCK_HZ = 1193182.0;

// The console bell: the BIOS's count 1331 (about 896 Hz); ours lasts 150 ms.
inline constexpr std::uint16_t BELL_DIVISOR = 1331;
inline constexpr double BELL_SECONDS = 0.15;

// Programs the count and connects the timer to the speaker.
void speaker_on(std::uint16_t divisor);

// Disconnects the speaker; the count stays programmed.
void speaker_off();

bool speaker_sounding();
std::uint16_t speaker_divisor();

// The tone's frequency for a count (0 counts as 65536).
constexpr double tone_frequency_hz(std::uint16_t divisor) {
    return TIMER_CLOCK_HZ / (divisor == 0 ? 65536.0 : static_cast<double>(divisor));
}

}  // namespace zephyra

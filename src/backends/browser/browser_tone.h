// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker in the page: an oscillator of the page's audio plays a square wave
// at the speaker's frequency, which the browser band-limits to the sample rate.
// These are the decisions the page cannot make for itself, kept with the window's
// synthesiser's: which counts sound at all (one whose wave is faster than half the
// sample rate cannot be reproduced, and the speaker then rests, silent, as the
// window's does) and how loud the wave is.
#pragma once

#include <cstdint>

namespace zephyra {

// The frequency the page's oscillator plays for the speaker as the program set
// it (divisor 0 counts as 65536), or 0 for silence: the speaker off, or a count
// too high-pitched for the sample rate.
double browser_tone_hz(bool sounding, std::uint16_t divisor, double sample_rate_hz);

// The oscillator's gain for a volume of 0-100: the same loudness as the window's
// wave, whose swing of LOUDEST_SWING * volume_percent / 100 (full volume never
// clips) is centred by its coupling filter, against the page's wave, which
// swings from -1 to 1.
double browser_tone_gain(std::int32_t volume_percent);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The page's tone: the oscillator's frequency for each speaker setting at the
// sample rates browsers use, silence where the window's synthesiser rests, and
// the gain that matches the window's loudness.
#include <gtest/gtest.h>

#include <vector>

#include "backends/browser/browser_tone.h"
#include "view/tone_synth.h"

namespace zephyra {
namespace {

// Silence comes from not sounding, from a zero sample rate, or from a tone above half the sample
// rate. 1193182 / 50 ≈ 23864 Hz fits under 24000 at 48 kHz, while / 49 ≈ 24351 Hz does not. At
// 44.1 kHz, / 55 ≈ 21694 Hz fits under 22050, while / 54 ≈ 22096 Hz does not.
TEST(BrowserTone, FrequencyOfEachCount) {
    struct Case {
        const char* name;
        bool sounding;
        // Sixteen bits, so 65535 is the largest count, and 0 stands for 65536.
        std::uint16_t divisor;
        double sample_rate_hz;
        double frequency_hz;  // 0: silent
    };
    const std::vector<Case> cases = {
        {"off", false, 1193, 48000.0, 0.0},
        {"about 1 kHz", true, 1193, 48000.0, 1193182.0 / 1193.0},
        {"0 counts as 65536", true, 0, 48000.0, 1193182.0 / 65536.0},
        {"the highest count 65535", true, 65535, 48000.0, 1193182.0 / 65535.0},
        {"the bell's count", true, 1331, 44100.0, 1193182.0 / 1331.0},
        {"the shortest count 48 kHz reproduces", true, 50, 48000.0, 1193182.0 / 50.0},
        {"one shorter: too high for 48 kHz", true, 49, 48000.0, 0.0},
        {"the shortest count 44.1 kHz reproduces", true, 55, 44100.0, 1193182.0 / 55.0},
        {"one shorter: too high for 44.1 kHz", true, 54, 44100.0, 0.0},
        {"count 1", true, 1, 48000.0, 0.0},
        {"no audio yet", true, 1193, 0.0, 0.0},
    };
    // EXPECT_DOUBLE_EQ allows only a few units of rounding, so each expected frequency is computed
    // by the same division.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(browser_tone_hz(c.sounding, c.divisor, c.sample_rate_hz), c.frequency_hz)
            << c.name;
    }
}

// Gain scales linearly with volume_percent clamped to 0..100, reaching half of LOUDEST_SWING at
// 100. So 30 gives 0.15 of it, 150 gives the same as 100, and -5 gives 0.
TEST(BrowserTone, GainFollowsTheVolume) {
    struct Case {
        const char* name;
        std::int32_t volume_percent;
        double gain;
    };
    const std::vector<Case> cases = {
        {"the default 30", 30, 0.15 * LOUDEST_SWING},
        {"silent", 0, 0.0},
        {"full", 100, 0.5 * LOUDEST_SWING},
        {"above full", 150, 0.5 * LOUDEST_SWING},
        {"below 0", -5, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(browser_tone_gain(c.volume_percent), c.gain) << c.name;
    }
}

}  // namespace
}  // namespace zephyra

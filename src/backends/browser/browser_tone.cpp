// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/browser/browser_tone.h"

#include <algorithm>

#include "platform/speaker.h"
#include "view/tone_synth.h"

namespace zephyra {

double browser_tone_hz(bool sounding, std::uint16_t divisor, double sample_rate_hz) {
    const std::uint32_t count = divisor == 0 ? 65536u : divisor;
    if (!sounding || sample_rate_hz <= 0.0 || count < shortest_audible_count(sample_rate_hz)) {
        return 0.0;
    }
    return tone_frequency_hz(divisor);
}

double browser_tone_gain(std::int32_t volume_percent) {
    return LOUDEST_SWING * static_cast<double>(std::clamp(volume_percent, 0, 100)) / 200.0;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_timeline.h"

#include <algorithm>

namespace zephyra {

std::uint32_t passes_per_frame(std::uint32_t passes_per_second,
                               std::uint32_t most_frames_per_second) {
    return std::max<std::uint32_t>(
        1, (passes_per_second + most_frames_per_second - 1) / most_frames_per_second);
}

std::uint64_t sample_at_pass_end(std::uint64_t pass, std::uint32_t passes_per_second) {
    return pass * EXPORT_SAMPLE_RATE_HZ / passes_per_second;
}

std::uint64_t centiseconds_at_pass_end(std::uint64_t pass, std::uint32_t passes_per_second) {
    return pass * 100 / passes_per_second;
}

std::uint64_t passes_for_duration(std::uint64_t duration_ms, std::uint32_t passes_per_second) {
    return std::max<std::uint64_t>(1, (duration_ms * passes_per_second + 999) / 1000);
}

}  // namespace zephyra

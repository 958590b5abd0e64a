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

std::uint64_t first_pass_from(const RunPoint& from, std::uint32_t passes_per_second) {
    if (from.is_time) {
        return from.value * passes_per_second / 1000 + 1;
    }
    return std::max<std::uint64_t>(from.value, 1);
}

std::uint64_t last_pass_to(const RunPoint& to, std::uint32_t passes_per_second) {
    return to.is_time ? (to.value * passes_per_second + 999) / 1000 : to.value;
}

ExportClip export_clip(const RunOptions& options, std::uint32_t passes_per_second) {
    ExportClip clip;
    if (options.export_from) {
        clip.first = first_pass_from(*options.export_from, passes_per_second);
    }
    const auto end_at = [&clip](std::uint64_t last) {
        clip.last = std::min(clip.last.value_or(last), last);
    };
    if (options.export_to) {
        end_at(last_pass_to(*options.export_to, passes_per_second));
    }
    if (options.duration_ms) {
        end_at(clip.first - 1 + passes_for_duration(*options.duration_ms, passes_per_second));
    }
    if (options.passes) {
        end_at(*options.passes);
    }
    return clip;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "shared/play_time.h"

#include <algorithm>

namespace zephyra {

namespace {

// 0 to 59 as two figures: "05". (No printf: the page's engine would carry a
// formatter for this alone.)
std::string two_figures(std::uint64_t value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::uint64_t play_time_ms(std::uint64_t passes, std::uint32_t passes_per_second) {
    if (passes_per_second == 0) {
        return 0;
    }
    // In two parts, so that no pass count a run can reach overflows.
    return passes / passes_per_second * 1000 +
           passes % passes_per_second * 1000 / passes_per_second;
}

std::string play_time_text(std::uint64_t passes, std::uint32_t passes_per_second) {
    if (passes_per_second == 0) {
        return "";
    }
    const std::uint64_t seconds = passes / passes_per_second;
    const std::uint64_t hours = seconds / 3600;
    const std::uint64_t minutes = seconds / 60 % 60;
    std::string text =
        hours > 0 ? std::to_string(hours) + ":" + two_figures(minutes) : std::to_string(minutes);
    return text + ":" + two_figures(seconds % 60);
}

std::uint64_t idle_passes_shown(std::uint64_t limit_ms, std::uint32_t passes_per_second) {
    if (passes_per_second != 0 && limit_ms > UINT64_MAX / passes_per_second) {
        return UINT64_MAX;
    }
    return std::max<std::uint64_t>(1, limit_ms * passes_per_second / 1000);
}

}  // namespace zephyra

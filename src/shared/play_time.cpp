// SPDX-License-Identifier: GPL-2.0-or-later
#include "shared/play_time.h"

#include <array>
#include <cstdio>

namespace zephyra {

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
    const auto minutes = static_cast<unsigned>(seconds / 60 % 60);
    const auto rest = static_cast<unsigned>(seconds % 60);
    std::array<char, 40> text{};
    if (hours > 0) {
        std::snprintf(text.data(), text.size(), "%llu:%02u:%02u",
                      static_cast<unsigned long long>(hours), minutes, rest);
    } else {
        std::snprintf(text.data(), text.size(), "%u:%02u", minutes, rest);
    }
    return text.data();
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Numbers as people read them in messages: 1,234,567.
#pragma once

#include <cstdint>
#include <string>

namespace zephyra {

inline std::string with_thousands(std::uint64_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

}  // namespace zephyra

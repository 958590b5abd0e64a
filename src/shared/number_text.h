// SPDX-License-Identifier: GPL-2.0-or-later
// Numbers as people read them in messages: 1,234,567.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zephyra {

using NumberDigits = std::array<char, 32>;

// The number's digits, in groups of three joined by commas when `grouped`,
// written at the end of `digits`.
inline std::string_view number_digits(std::uint64_t number, bool grouped, NumberDigits& digits) {
    std::size_t at = digits.size();
    int in_group = 0;
    do {
        if (grouped && in_group == 3) {
            digits[--at] = ',';
            in_group = 0;
        }
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
        ++in_group;
    } while (number != 0);
    return std::string_view(digits.data() + at, digits.size() - at);
}

inline std::string with_thousands(std::uint64_t number) {
    NumberDigits digits{};
    return std::string(number_digits(number, true, digits));
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/count_prefix.h"

#include <array>

#include "input/event_source.h"
#include "shared/program_state.h"
#include "shared/wrap16.h"

namespace zephyra {

namespace {

// Which bytes the count prefix accepts, looked up by code: the table of digits
// without its terminating zero, which is no digit. Asked once or twice every pass.
constexpr std::array<bool, 256> DIGIT_CODES = [] {
    std::array<bool, 256> digit{};
    for (auto c = count_digits.begin(); c != count_digits.end() - 1; ++c) {
        digit[static_cast<std::uint8_t>(*c)] = true;
    }
    return digit;
}();

bool event_is_digit() { return state.extended_key == 0 && DIGIT_CODES[event_code()]; }

}  // namespace

void read_count(std::int16_t& count) {
    count = 0;
    bool digit_seen = false;
    do {
        next_event();
        if (event_is_digit()) {
            digit_seen = true;
            count = add16(mul16(count, 10), static_cast<std::int16_t>(event_code() - '0'));
        } else if (digit_seen && event_code() == NO_EVENT) {
            // Adds nothing; only makes the loop test ask for the next event.
            set_event('0');
        } else {
            digit_seen = false;
        }
    } while (event_is_digit() && digit_seen);
}

}  // namespace zephyra

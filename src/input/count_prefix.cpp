#include "input/count_prefix.h"

#include <algorithm>

#include "input/event_source.h"
#include "shared/program_state.h"
#include "shared/wrap16.h"

namespace zephyra {

namespace {

// One of the ten digit characters; the table's terminating zero is no digit.
bool event_is_digit() {
    const auto digits_end = count_digits.end() - 1;
    return state.extended_key == 0 && std::find(count_digits.begin(), digits_end,
                                                static_cast<char>(event_code())) != digits_end;
}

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

#include "input/count_prefix.h"

#include "input/event_source.h"
#include "shell/program_state.h"
#include "shell/wrap16.h"

namespace zephyra {

namespace {

bool event_is_digit() {
    return state.extended_key == 0 && event_code() >= '0' && event_code() <= '9';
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

/*
 * Reports a display at all times; a wait for input applies the next scripted group, or ends the
 * run with status 0 once none is left.
 */
#include "platform/headless_host.h"

#include "platform/input_script.h"
#include "platform/program_end.h"

namespace zephyra {

bool headless_has_display() { return true; }

void headless_wait_for_input() {
    if (!apply_next_script_group()) {
        end_program(0);
    }
}

}  // namespace zephyra

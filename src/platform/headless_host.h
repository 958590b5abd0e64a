// The headless back end: no window, no sound device. The display always exists
// (the picture lives only in the adapter memory), and live input comes only from
// the input script: when the program waits and nothing is there, the next group
// of scripted entries arrives, and when none is left the run ends.
#pragma once

#include <cstdint>

namespace zephyra {

bool headless_has_display();
void headless_wait_for_input();

}  // namespace zephyra

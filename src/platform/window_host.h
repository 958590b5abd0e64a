// The window back end: the host procedures of host.h for a desktop window with
// sound. host.cpp calls these when the window back end was selected.
#pragma once

#include <cstdint>

namespace zephyra {

// A desktop can be reached (the start-up's adapter test); when none can, says so
// once on standard error.
bool window_has_display();
void window_enter_graphics();
void window_leave_graphics();
void window_poll_input();
void window_wait_for_input();
void window_pass_done();
void window_speaker(bool sounding, std::uint16_t divisor);
void window_beep();

}  // namespace zephyra

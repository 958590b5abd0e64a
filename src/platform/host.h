// What a back end does for the platform services: the host machine's display,
// input devices and sound. Two back ends implement these procedures, the headless
// one (no window, no sound, input only from a script) and the window one; the
// choice is made once at start-up with select_host and dispatched in host.cpp.
// The device stand-ins (keyboard buffer, mouse driver, speaker, console text) are
// shared and call only these procedures to reach the host.
#pragma once

#include <cstdint>

namespace zephyra {

enum class HostKind : std::uint8_t { headless, window };

void select_host(HostKind kind);
HostKind selected_host();

// The host can show the 640 x 200 picture (the adapter test of start-up).
bool host_has_display();

// The display enters the graphics mode (a window opens) or leaves it.
void host_enter_graphics();
void host_leave_graphics();

// Brings waiting host input into the keyboard buffer and the mouse stand-in,
// without waiting.
void host_poll_input();

// The program waits for live input and none is there: wait for some. May end the
// program (scripted input used up, window closed).
void host_wait_for_input();

// One tracking pass is complete: present the picture and keep the pace.
void host_pass_done();

// The speaker: a square wave at the timer clock divided by divisor, or silence.
void host_speaker(bool sounding, std::uint16_t divisor);

// A short beep (the console bell).
void host_beep();

}  // namespace zephyra

namespace zephyra {

// Ends the run (status 0) when the event source is about to be asked for the
// (limit + 1)th time; no limit by default.
void set_event_limit(std::uint64_t limit);

// Called at the start of every call of the event source, before any of its
// checks: counts the call, enforces the limit and applies the scripted input due.
void note_event_request();

}  // namespace zephyra

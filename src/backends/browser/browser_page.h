// SPDX-License-Identifier: GPL-2.0-or-later
// The page's half of the browser back end: procedures written in JavaScript
// (browser_page.js, linked in as an emscripten library), which hand each request
// to the player object of the page that runs this instance of the engine. They
// never call back into the engine; the page reaches the engine only through the
// browser back end's entry points (browser_entry.cpp), and only while the engine
// is waiting in page_wait, so the two never run at the same time.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Bits of page_status's flags.
inline constexpr int PAGE_RUNNING = 1;  // a run is in the graphics mode
inline constexpr int PAGE_PAUSED = 2;
inline constexpr int PAGE_FAST_FORWARD = 4;
inline constexpr int PAGE_SEEKING = 8;
inline constexpr int PAGE_ENDED = 32;  // the run is over; its last picture stays

// Shows the 640 x 200 picture, given as rows of RGBA bytes (4 bytes a pixel).
void page_present(const std::uint8_t* rgba);

// The player's state for its bar and its script interface: passes finished, the
// pace in passes a second (0: full speed), the flags above, the timeline's
// length in passes and where the replay ends (0: not known).
void page_status(double pass, double passes_per_second, int flags, double length,
                 double replay_passes);

// The speaker: the oscillator at frequency_hz (0: silent) and the gain of its wave.
void page_tone(double frequency_hz, double gain);

// The console bell: frequency_hz for duration_ms in place of the tone.
void page_bell(double frequency_hz, double gain, double duration_ms);

// While held (the player is paused) the page is silent.
void page_hold_sound(int held);

// Gives the browser its turn: returns after timeout_ms (a negative timeout: no
// limit), or sooner when the page has passed on input or a request. The engine
// is suspended meanwhile (ASYNCIFY), its stack kept for the return.
void page_wait(double timeout_ms);

// Full screen on or off.
void page_toggle_fullscreen();

// Unlocks the pointer from the picture.
void page_release_pointer();

// A note about the session for the bar (UTF-8, `length` bytes); empty clears it.
void page_note(const char* text, std::size_t length);

// The seek the page asked for has reached its picture: `pass` passes are done.
void page_seek_done(double pass);

// The run is over with this exit status after `pass` passes.
void page_run_ended(int status, double pass);
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The connection to the display can break while the window is open: the X
// server ends, the desktop session is gone. Xlib's own answer is to end the
// process on the spot, which would lose the run's outputs (an unsaved
// recording, the trace so far). Watched, the loss is only recorded: every later
// call on the dead connection then fails without effect, and the back end ends
// the run at its next look, as a quit with status 1, so that the outputs are
// written. A request that the server refuses (an X error), which Xlib would
// also answer by ending the process, is reported and the window goes on. A
// Wayland compositor that goes away leaves no handler to call: the host
// library turns it into a quit, which alone would end the run as the person's
// own with status 0, so the connection's error state is asked instead.
#pragma once

struct SDL_Window;

namespace zephyra {

// Watches the connection of the display that `window` is on (X11 or Wayland).
void watch_display_connection(SDL_Window* window);

// The connection to the display broke.
bool display_lost();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The cursor marker and the position tone, which follow the drawing cursor while
// the tracking loop runs.
#pragma once

#include <cstdint>

namespace zephyra {

// Shows the marker if hidden, hides it if shown (callers keep the calls paired);
// does nothing while marker_visible is clear. The marker is the mouse driver's
// pointer, or without a mouse a plus sign of nine pixels plotted with exclusive-or.
void toggle_marker();

// Starts or retunes the tone: the timer clock divided by divisor (0 means 65536).
void tone_on(std::uint16_t divisor);

// Silences the tone.
void tone_off();

}  // namespace zephyra

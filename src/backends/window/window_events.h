// SPDX-License-Identifier: GPL-2.0-or-later
// The host's events in the window: the player's face procedure that takes them,
// and the window's own player actions.
#pragma once

#include "player/actions.h"
#include "player/pace.h"

namespace zephyra {

// Sleeps on the queue until an event comes or the wait is over, then takes every
// event there is.
void take_events(PaceClock::duration wait);
void release_mouse();
// The window's own player actions: fullscreen, screenshot, letting go of the mouse.
void act_on_window_action(PlayerAction action);

}  // namespace zephyra

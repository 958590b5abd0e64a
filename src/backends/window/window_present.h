// SPDX-License-Identifier: GPL-2.0-or-later
// What the window shows and when it is out of date: the player's face
// procedures that show (the picture, the timeline and its preview, the title).
#pragma once

#include <string>

#include "player/pace.h"

namespace zephyra {

void present();
bool picture_stale();
PaceClock::duration frame_interval();
// The pace, the pause, a seek or the end changed: the title, the strip and the
// sound follow.
void show_player_state();
// Shows the timeline for a while (after any control).
void show_controls();
// Shows a passing message in the strip (a screenshot saved), with the timeline.
void show_message(std::string message);

}  // namespace zephyra

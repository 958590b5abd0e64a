// SPDX-License-Identifier: GPL-2.0-or-later
// What the window shows and when it is out of date: the player's face
// procedures that make and show it (the picture, the timeline and its preview,
// the title).
#pragma once

#include <string>

#include "player/pace.h"

namespace zephyra {

// The face's refresh and show (player/player.h).
bool refresh_window();
void show_window();
// The window no longer shows what it showed (exposed, resized, its textures
// lost): the next refresh counts as a change.
void forget_shown();
PaceClock::duration frame_interval();
// The pace, the pause, a seek or the end changed: the title, the strip and the
// sound follow.
void show_player_state();
// Shows the list of keys over the picture, or no longer.
void show_help(bool shown);
// Shows the timeline for a while (after any control).
void show_controls();
// Shows a passing message in the strip (a screenshot saved), with the timeline.
void show_message(std::string message);
// The same, twice as long: a word about the run as it opens.
void show_message_longer(std::string message);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up checks, graphics start and the command loop.
#pragma once

namespace zephyra {

// A colour graphics adapter is present: the equipment word does not report the
// monochrome mode and a word of the adapter's memory reads back what was written.
bool has_colour_graphics();

// Enters the graphics mode and sets up the mouse; cannot fail.
void start_graphics();

// Lets the tracking loop run and acts on the event that ends it (F3, F4 or a
// command letter), while a replay or auto-draw is active; at least one pass.
void command_loop();

// Goes on with the command loop from the end of a tracking pass, as it stood
// when the program's record was copied there (a checkpoint of the player).
void resume_command_loop();

}  // namespace zephyra

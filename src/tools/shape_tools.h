// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing commands. Each sets its tool code and fixed points, lets the user
// drag the shape through the tracking loop, and, for some, draws a final shape
// once tracking has ended: ESC cancels it, any other ending event finishes it.
#pragma once

#include <cstdint>

namespace zephyra {

void tool_rectangle();    // R: rectangle from the anchor to the cursor
void tool_box();          // B: a box of step_size by step_size / 2 carried by the cursor
void tool_circle();       // C: circle about the anchor; the cursor returns to the centre
void tool_line();         // L: line from the anchor to the cursor
void tool_polyline();     // M: joined lines, one per tracking call, until ESC
void tool_centred_box();  // V: box centred where tracking began, reaching to the cursor

// Runs the tool of shape command `command` (its letter, upper case), noting the
// command in the program's record while it runs so that a run can go on from
// within it; false, with nothing done, for any other command.
bool start_shape_tool(std::uint8_t command);

// Goes on with the tool of shape command `command` (its letter, upper case) from
// the end of a pass of its tracking call (resume_track), and finishes its shape
// as the tool would have.
void resume_shape_tool(std::uint8_t command);

}  // namespace zephyra

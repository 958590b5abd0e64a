// SPDX-License-Identifier: GPL-2.0-or-later
// Replay codes as text, for writing replays by program: each name below is the
// code of one event, and a replay is their concatenation. A count goes in front
// of the event it belongs to: count(2) + at(100, 50) makes the step size 2 as
// the cursor jumps to (100, 50).
//
// Positions are the heart of a written replay: at(x, y) puts the cursor there
// in one event, one tracking pass, one scroll. Curves are traced with them,
// their points taken from an integer sine, so that the files come out the same
// byte for byte on every machine and with every compiler.
#pragma once

#include <string>

namespace zephyra::examples {

// The drawing commands: each starts its tool where the cursor stands.
inline constexpr const char* FREEHAND = "F";
inline constexpr const char* LINE = "L";
inline constexpr const char* RECTANGLE = "R";
inline constexpr const char* CENTRED_BOX = "V";
inline constexpr const char* CIRCLE = "C";
inline constexpr const char* AUTO_DRAW = "A";  // on at the replay's end, until a key
inline constexpr const char* END = "%";

// Enter finishes a shape (and ends its tool).
std::string enter();

// The settings that keys change, each one event (and one pass) of tracking.
std::string next_colour();      // F2: the foreground steps through colours 1 to 15
std::string rubber_band();      // F7: on, then off again
std::string scroll_up();        // Shift-F1
std::string scroll_converge();  // Shift-F2: towards the middle line, every shape mirrored

// A count in front of the next event: the step size from then on (the bank
// rows, two scan lines each, that the picture scrolls a pass).
std::string count(int step);

// `code` n times over.
std::string repeated(const std::string& code, int n);

// The cursor jumps to (x, y): a movement, which the current tool draws.
std::string at(int x, int y);

// The cursor's way along an ellipse about (x, y) with half-axes rx and ry, from
// angle `from` to angle `to` in degrees (anticlockwise as seen, 0 on the right),
// a position every `by` degrees, both ends included.
std::string arc(int x, int y, int rx, int ry, int from, int to, int by);

// sin(degrees) in thousandths, from a rational formula with integers only (its
// error is under 2 thousandths: nothing shows on a 640 x 200 picture).
int sine_milli(int degrees);
int cosine_milli(int degrees);

// `length` times `milli` thousandths, rounded towards zero: a coordinate offset.
int scaled(int length, int milli);

}  // namespace zephyra::examples

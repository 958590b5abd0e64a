// SPDX-License-Identifier: GPL-2.0-or-later
// The strip below the picture, which holds the player's timeline: the bar with
// the passes done and the timeline's marks, the face's two texts (the position
// on the left, the line on the right: face/face_texts.h) between the buttons
// (window_controls.h) and, where the pointer
// rests over the bar, the picture of the run at the pass under it. The texts
// are drawn in our console font, twice its size where both fit the bar's width
// and at its own size where they do not, so that the text is never cut, down to
// the smallest window. In fullscreen the strip lies over the picture's bottom,
// on a dark band, while it shows.
#pragma once

#include <string_view>

#include "face/face_texts.h"

namespace zephyra {

struct TimelineView;

// The console font's cells are this many pixels square.
inline constexpr int STRIP_FONT_CELL = 8;

// How many times the font's size the texts are drawn, for a room `width_points`
// wide: 2 where both fit with a gap of two characters between them, else 1.
int strip_text_zoom(std::string_view left, std::string_view right, int width_points);

// The text on the strip's right for a room `width_points` wide: the line, or
// where the position and the line do not fit even at the font's own size, the
// state alone (the title keeps the hint).
std::string_view strip_right_text(const FaceTexts& texts, int width_points);

// The band kept below the picture for the strip, in window points: none in
// fullscreen, where the strip lies over the picture when it shows.
int strip_band_points();

// Draws the strip (when it shows) over the bottom of a renderer output `width`
// pixels wide.
void draw_strip(const TimelineView& timeline, int width);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What a face shows of the run, as plain values: the frame buffer, the colour
// register, and the mouse driver's cursor where it is drawn. A face keeps the
// one it last showed and shows the picture again only when the run's differs
// (comparing these costs a fraction of composing the picture).
#pragma once

#include <cstdint>

#include "platform/adapter_memory.h"
#include "platform/mouse_driver.h"
#include "view/picture.h"

namespace zephyra {

struct ShownPicture {
    FrameImage memory{};  // the frame buffer laid out as the adapter holds it
    int colour = -1;      // as video.h's selected_foreground_colour gives it
    bool cursor_shown = false;
    DriverCursor cursor{};
    std::int16_t pointer_x = 0;
    std::int16_t pointer_y = 0;
};

// The run's picture now; with `cursor_allowed` false no cursor is drawn (the
// end of a run, a screenshot).
ShownPicture picture_now(bool cursor_allowed);
// The same, made in place.
void make_picture_now(ShownPicture& picture, bool cursor_allowed);

// The two pictures look the same (a cursor not shown is not compared).
bool same_picture(const ShownPicture& a, const ShownPicture& b);

// The cursor of a picture, as compose_picture draws it.
CursorView cursor_of(const ShownPicture& picture);

}  // namespace zephyra

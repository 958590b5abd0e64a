// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/shown_picture.h"

#include <cstring>

#include "platform/video.h"

namespace zephyra {

ShownPicture picture_now(bool cursor_allowed) {
    ShownPicture picture;
    make_picture_now(picture, cursor_allowed);
    return picture;
}

void make_picture_now(ShownPicture& picture, bool cursor_allowed) {
    lay_out_frame(picture.memory);
    picture.colour = selected_foreground_colour();
    picture.cursor_shown = cursor_allowed && mouse_driver_installed() && driver_cursor_visible();
    picture.cursor = DriverCursor{};
    picture.pointer_x = 0;
    picture.pointer_y = 0;
    if (picture.cursor_shown) {
        const MouseStatus pointer = pointer_as_it_stands();
        picture.cursor = driver_cursor();
        picture.pointer_x = pointer.x;
        picture.pointer_y = pointer.y;
    }
}

bool same_picture(const ShownPicture& a, const ShownPicture& b) {
    if (a.colour != b.colour || a.cursor_shown != b.cursor_shown ||
        std::memcmp(a.memory.data(), b.memory.data(), a.memory.size()) != 0) {
        return false;
    }
    if (!a.cursor_shown) {
        return true;
    }
    return a.pointer_x == b.pointer_x && a.pointer_y == b.pointer_y &&
           a.cursor.custom_shape == b.cursor.custom_shape && a.cursor.masks == b.cursor.masks &&
           a.cursor.hot_x == b.cursor.hot_x && a.cursor.hot_y == b.cursor.hot_y;
}

CursorView cursor_of(const ShownPicture& picture) {
    return CursorView{picture.cursor_shown, &picture.cursor, picture.pointer_x, picture.pointer_y};
}

}  // namespace zephyra

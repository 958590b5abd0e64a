// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_picture.h"

#include "face/face_state.h"
#include "platform/palette.h"
#include "view/picture.h"

namespace zephyra {

namespace {

FacePicture& state() { return face_state.picture; }

// The slot that is not shown: with shown 0, this is pictures[1].
ShownPicture& made() { return state().pictures[1 - state().shown]; }

}  // namespace

// The picture is remade into the slot not shown. Any cursor copy belongs to the old picture, so it
// is dropped. The change counts when nothing valid is shown.
bool face_picture_refresh(bool cursor_allowed) {
    FacePicture& picture = state();
    make_picture_now(made(), cursor_allowed);
    picture.with_cursor_made = false;
    picture.changed =
        !picture.shown_valid || !same_picture(made(), picture.pictures[picture.shown]);
    return picture.changed;
}

const ShownPicture& face_picture() { return made(); }

std::span<const std::uint8_t> face_picture_pixels() {
    FacePicture& picture = state();
    const ShownPicture& latest = made();
    // With no cursor, the frame itself is returned and nothing is copied.
    if (!latest.cursor_shown) {
        return latest.memory;
    }
    // The cursor is drawn into a copy at most once per refresh, and every face that asks shares
    // that copy.
    if (!picture.with_cursor_made) {
        picture.with_cursor = latest.memory;
        overlay_cursor(picture.with_cursor, cursor_of(latest));
        picture.with_cursor_made = true;
    }
    return picture.with_cursor;
}

const ShadeTable& face_shades() {
    FacePicture& picture = state();
    const Rgb foreground = foreground_rgb(made().colour);
    // The table is rebuilt only when the foreground colour changes. An empty shades_for forces the
    // first build.
    if (picture.shades_for != foreground) {
        picture.shades = shade_table(foreground);
        picture.shades_for = foreground;
    }
    return picture.shades;
}

void face_picture_shown() {
    FacePicture& picture = state();
    // The picture made becomes the one shown; the next refresh makes the next
    // one in the other place.
    picture.shown = 1 - picture.shown;
    picture.shown_valid = true;
    picture.changed = false;
    picture.with_cursor_made = false;
}

// Once this runs, the next refresh reports a change even for an identical picture.
void face_picture_forget() { state().shown_valid = false; }

}  // namespace zephyra

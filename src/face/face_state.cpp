// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_state.h"

namespace zephyra {

FaceState face_state;

// Field by field: the record holds three pictures, too large for a temporary on
// the page's small stack.
void reset_face_state() {
    FacePicture& picture = face_state.picture;
    picture.shown_valid = false;
    picture.changed = true;
    picture.with_cursor_made = false;
    picture.shades_for.reset();
    TimelinePointer& pointer = face_state.pointer;
    pointer.hover_share.reset();
    pointer.dragging = false;
    pointer.drag_plays = false;
    pointer.preview.reset();
    face_state.clip = ClipMarks{};
}

}  // namespace zephyra

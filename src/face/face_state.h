// SPDX-License-Identifier: GPL-2.0-or-later
// The face layer's one record: what the faces show and how a person moves along
// the timeline, shared by every face. It lives for a face's session (a new
// replay in the window or the page starts it afresh); a run computed again for
// a seek keeps it, as it keeps the player's.
#pragma once

#include "face/face_clip.h"
#include "face/face_picture.h"
#include "face/face_timeline.h"

namespace zephyra {

struct FaceState {
    FacePicture picture{};      // the picture shown and the one made (face_picture.h)
    TimelinePointer pointer{};  // the pointer along the timeline (face_timeline.h)
    ClipMarks clip{};           // the clip marked along it (face_clip.h)
};

extern FaceState face_state;

// A face's new session: nothing shown, the pointer nowhere, no clip marked.
void reset_face_state();

}  // namespace zephyra

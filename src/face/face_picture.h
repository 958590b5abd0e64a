// SPDX-License-Identifier: GPL-2.0-or-later
// The picture a face shows, made once a look and handed on. When the player asks
// whether the face is out of date, the face layer makes the run's picture as it
// stands (the frame laid out as the adapter holds it, the colour, the driver's
// cursor: view/shown_picture.h) and compares it with the one last shown; when
// the face then shows it, it takes that same picture, with the cursor drawn in
// once for every face (face_picture_pixels) and the colours of its coverage
// levels worked out once for each foreground colour (face_shades). Two pictures
// are kept, the one shown and the one made, and showing swaps them, so nothing
// is copied to remember what was shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/adapter_memory.h"
#include "view/shades.h"
#include "view/shown_picture.h"

namespace zephyra {

struct FacePicture {
    // The picture last shown and the one made last, by turns; `shown` is the
    // index of the first (the second is the other one).
    std::array<ShownPicture, 2> pictures{};
    std::size_t shown = 0;
    // Something is shown: false until the first picture, and whenever the face
    // lost what it showed (its window exposed, resized, its textures lost).
    bool shown_valid = false;
    // The picture made last differs from the one shown (or nothing is shown).
    bool changed = true;
    // The picture made last, its frame with the driver's cursor drawn in; made
    // when a face first asks for it.
    FrameImage with_cursor{};
    bool with_cursor_made = false;
    // The shades of the foreground colour `shades_for`.
    ShadeTable shades{};
    std::optional<Rgb> shades_for;
};

// Makes the picture as it stands now (with the driver's cursor when it shows
// and `cursor_allowed`) and says whether it differs from the one last shown.
bool face_picture_refresh(bool cursor_allowed);

// The picture the last refresh made.
const ShownPicture& face_picture();

// Its frame with the driver's cursor drawn in as the driver draws it (the frame
// itself when no cursor shows), laid out as the adapter holds it.
std::span<const std::uint8_t> face_picture_pixels();

// The colour of each coverage level for its foreground colour.
const ShadeTable& face_shades();

// The face now shows the picture the last refresh made.
void face_picture_shown();

// The face no longer shows anything: the next refresh counts as a change.
void face_picture_forget();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The part of the picture an export shows (--crop). A part given in the
// picture's own pixels (X,Y,W,H) is shown at least whole: widened or heightened
// about its centre to the shape of each file's pictures, as far as the picture
// reaches, so that it fills them without bars. --crop auto finds the part: the
// smallest box that holds every pixel lit during the clip, with a margin. Since
// that is known only once the clip has been drawn, the run is made twice: first
// unseen and unheard, writing nothing, to find the box (it costs what computing
// the passes before a clip costs, a fraction of a microsecond a pass), then for
// the files.
#pragma once

#include <optional>
#include <vector>

#include "outputs/export/export_format.h"
#include "platform/input_script.h"
#include "shell/run_options.h"
#include "view/picture_fit.h"
#include "view/shown_picture.h"

namespace zephyra {

// Margin around what was drawn, in picture pixels: about as wide as it is tall
// on the screen (a pixel is 5 wide to 12 tall).
inline constexpr std::int32_t CROP_MARGIN_COLUMNS = 16;
inline constexpr std::int32_t CROP_MARGIN_ROWS = 6;

// The part of the picture shown in pictures of `size`: all of it without a
// crop, else `crop` grown to their shape.
Rect shown_part(const std::optional<PictureBox>& crop, ExportSize size);

// Adds the picture's lit pixels to `drawn`.
void add_lit_pixels(const ShownPicture& picture, std::optional<PictureBox>& drawn);

// What --crop auto shows of `drawn`: the box with its margin, within the
// picture; none when nothing was drawn (the whole picture is shown).
std::optional<PictureBox> crop_around(const std::optional<PictureBox>& drawn);

// For --crop auto: runs the clip of `options` unseen to find what it draws, and
// makes the crop that box. False when a stop signal ended that run, with the
// status to end with.
bool find_automatic_crop(RunOptions& options, const std::vector<ScriptEntry>& script, int& status);

}  // namespace zephyra

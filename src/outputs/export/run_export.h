// SPDX-License-Identifier: GPL-2.0-or-later
// --export: the run rendered, headless, to a file whose format follows its
// extension: an animated GIF of the picture, an MP4 or WebM video of the picture
// with the tone, a WAV of the tone alone, a PNG of the final picture, or a
// sequence of PNG pictures, one a pass. The export watches the run through the
// run hook: after every pass of the clip it shows (--from, --to; the whole run
// by default; the passes before it computed unseen) it takes the picture (a
// frame, or every few passes one, at the run's pace) and the tone for that
// pass's stretch of time (export_timeline.h), and hands them to the encoders; at
// the end it adds the final picture if the run changed it after its last pass,
// holds the last picture (--hold), fades the tone out, and completes the file.
// The file says where it came from (the replay, the seed, the pace, the clip),
// as its format allows, and so does the summary on standard error. Like every
// output the file is written to a temporary file beside the target and put in
// its place only when complete; a failure on the way ends the run after the
// pass and leaves nothing.
#pragma once

#include "shell/run.h"

namespace zephyra {

// The export as the run's consumer: made only when --export names a file.
const RunConsumer& export_output();

}  // namespace zephyra

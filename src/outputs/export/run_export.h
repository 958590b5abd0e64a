// SPDX-License-Identifier: GPL-2.0-or-later
// --export: the run rendered, headless, to a file whose format follows its
// extension: an animated GIF of the picture, an MP4 or WebM video of the picture
// with the tone, a WAV of the tone alone, or a PNG of the final picture. The
// export watches the run through the run hook: after every pass it takes the
// picture (a frame, or every few passes one, at the run's pace) and the tone for
// that pass's stretch of time (export_timeline.h), and hands them to the
// encoders; at the end it adds the final picture if the run changed it after
// its last pass, and completes the file. Like every output the file is written
// to a temporary file beside the target and put in its place only when
// complete; a failure on the way ends the run after the pass and leaves nothing.
#pragma once

#include "shell/run.h"

namespace zephyra {

// The export as the run's consumer: made only when --export names a file.
const RunConsumer& export_output();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// --export: the run rendered, headless, to files whose formats follow their
// names: an animated GIF or WebP of the picture, an MP4 or WebM video of the
// picture with the tone, a WAV of the tone alone, a PNG of the final picture, or
// a sequence of PNG pictures, one a pass. One run of the engine makes them all.
// The export watches the run through the run hook: after every pass of the clip
// it shows (--from, --to; the whole run by default; the passes before it
// computed unseen) it gives the files the picture and the tone for that pass's
// stretch of time (export_timeline.h), each at its own frame rate; where the
// picture and the tone stay as they are for longer than the idle limit, the
// stretches beyond it are left out. At the end it adds the final picture if the
// run changed it after its last pass, holds the last picture (--hold), fades the
// tone out, and completes the files. Each file says what it holds and how to
// make it again, and so does the summary on standard error. Like every output,
// each file is written beside its target and put in its place only when
// complete; a file that fails on the way ends the run after the pass and is left
// out, and the others are completed with what the run made.
#pragma once

#include <optional>
#include <string>

#include "outputs/export/export_request.h"
#include "shell/run.h"

namespace zephyra {

// Starts an export of the run about to begin (after its reset, before its first
// pass): makes the files, or fails with a message naming the one that cannot be
// made (and then nothing is left behind).
bool start_export(const ExportRequest& request, std::string& message);

// Completes the files of the run that ended; false with a line for each file
// that could not be written.
bool finish_export(std::string& message);

// Drops the files of a run that ended before its picture, leaving nothing.
void abandon_export();

// The export as the command line's run consumer: made only when --export names
// a file.
const RunConsumer& export_output();

// The consumer of a run that only measures what the clip draws, for --crop
// auto (export_crop.h), and the crop it found.
const RunConsumer& export_measurement();
std::optional<PictureBox> measured_crop();

}  // namespace zephyra

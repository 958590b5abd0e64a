// SPDX-License-Identifier: GPL-2.0-or-later
// The export of the current run, as one record: what was asked, the files being
// made, where the run stands on the export's time axis, the tone, the progress.
// run_export.cpp follows the run pass by pass and decides what each stretch of
// output shows; export_outputs.cpp makes each file of it; export_sound.cpp makes
// the tone that the files with sound share; export_crop.cpp finds the part of
// the picture to show. The record is global because the run hook's observers
// are plain procedures without a context; export_reset makes it afresh when a
// run opens the export, so a second run in one process starts clean.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outputs/export/export_format.h"
#include "outputs/export/export_provenance.h"
#include "outputs/export/export_request.h"
#include "outputs/export/gif_file.h"
#include "outputs/export/media_writer.h"
#include "outputs/export/webp_file.h"
#include "outputs/output_file.h"
#include "outputs/output_sequence.h"
#include "view/picture_scale.h"
#include "view/shown_picture.h"
#include "view/tone_synth.h"

namespace zephyra {

// One file of the export. Stretches are counted on the export's time axis from
// the clip's first (see ExportRun); a frame shows `stretches_per_frame` of them.
struct ExportOutput {
    ExportFormat format = ExportFormat::none;
    std::string path;         // as it was asked for: messages give this name
    OutputFile file;          // every format but a sequence
    OutputSequence sequence;  // a sequence's pictures
    PictureScale scale;       // the picture's size, part and filter
    std::uint32_t stretches_per_frame = 1;

    std::vector<std::uint8_t> coverage;  // the frame being made
    // An animation's palette picture (GIF, WebP): its coverage levels, the
    // level nearest each coverage, and the frame's indices and colours.
    std::vector<std::uint8_t> levels;
    std::array<std::uint8_t, COVERAGE_FULL + 1> level_index{};
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> opacity;  // with a clear background

    GifWriterPtr gif;
    WebpWriterPtr webp;
    MediaWriterPtr media;
    bool with_sound = false;    // the file carries the tone
    double held_seconds = 0.0;  // the hold as the file has it, once it is added
    std::uint64_t bytes = 0;    // the file's size once it is in place
    std::string failure;        // why the file cannot be completed; empty while all goes well
};

using ExportClock = std::chrono::steady_clock;

struct ExportRun {
    ExportRequest request;
    std::vector<ExportOutput> outputs;
    // The run is only measured (export_crop.h): no file is made, and `drawn`
    // gathers every pixel lit during the clip.
    bool measuring = false;
    std::optional<PictureBox> drawn;
    std::optional<PictureBox> crop;  // the part asked for or found, before it takes a shape

    // The run as the export sees it. Passes are counted as the run counts them;
    // the clip's passes are stretches of the time axis, from 1 at its first,
    // except those that an idle limit leaves out. `last` is the clip's last pass
    // as far as it is known; `bounded` is set when something ends the run
    // besides the replay (auto-draw's own end is then not needed).
    std::uint64_t passes = 0;
    std::uint64_t clip_passes = 0;  // of the clip, seen so far
    std::uint64_t stretches = 0;    // on the time axis so far
    std::uint64_t unchanged = 0;    // stretches in a row showing the same picture and tone
    std::optional<std::uint64_t> last;
    bool bounded = false;
    ShownPicture after_pass;  // the picture after the latest pass shown (or the one before)
    bool closing = false;     // the files end with a stretch for the final picture
    ClipHeld held;            // the passes the files hold, once the run has ended

    // The tone: the speaker as the run has it now and as the last stretch had it,
    // and what the files with sound share.
    bool sounding = false;
    std::uint16_t divisor = 0;
    bool stretch_sounding = false;
    std::uint16_t stretch_divisor = 0;
    bool with_sound = false;
    ToneSynth synth;
    std::vector<float> samples;
    std::vector<float> tail;  // the latest samples, held back for the closing fade

    std::string failure;  // the first file's failure: it ends the run

    bool terminal = false;  // standard error shows the progress bar
    bool bar_shown = false;
    ExportClock::time_point started;
    ExportClock::time_point next_progress;
};

extern ExportRun exporting;

// Starts the record afresh for `request`.
void export_reset(const ExportRequest& request);

// Ends the run after the current pass because `output` cannot be completed.
void fail_output(ExportOutput& output, const std::string& reason);

// export_outputs.cpp: a file of the export from its start to its end.
bool start_output(ExportOutput& output, std::string& reason);
void output_stretch(ExportOutput& output, const ShownPicture& picture, std::uint64_t stretch);
// The frame of the stretches left over from a frame's share, and the closing
// stretch's (when the run changed the picture after its last pass).
void end_output_frames(ExportOutput& output, const ShownPicture& last, const ShownPicture* closing,
                       std::uint64_t stretch);
void hold_output(ExportOutput& output, const ShownPicture& last, std::uint64_t stretch);
// The stretches a hold lasts in a video or a WAV (at least one for any hold).
std::uint64_t export_hold_stretches();
bool complete_output(ExportOutput& output, const ShownPicture& end, std::uint64_t end_stretch,
                     std::string& message);
void drop_output(ExportOutput& output);

// export_sound.cpp: the tone of the files with sound.
void start_export_sound();
void sound_stretches(std::uint64_t first, std::uint64_t end, bool sounding, std::uint16_t divisor);
void fade_out_export_sound();

}  // namespace zephyra

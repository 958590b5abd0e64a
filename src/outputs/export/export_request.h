// SPDX-License-Identifier: GPL-2.0-or-later
// What an export is asked to make, apart from how it was asked: the files (one
// run of the engine makes them all), the clip of the run they show, and the
// settings of their pictures, times and sound. The command line fills it from its
// options (export_request); a face that exports a clip of its own run fills it
// itself. Settings that a format does not use are ignored by its file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_settings.h"
#include "outputs/export/export_format.h"
#include "outputs/export/export_timeline.h"
#include "shell/run_options.h"

namespace zephyra {

struct ExportRequest {
    std::vector<std::string> paths;  // the files, each in the format its name says

    // The passes shown, and what else ends the run: --max-events.
    ExportClip clip;
    std::optional<std::uint64_t> event_limit;

    // Time: the run's pace, the most frames a second (none: the format's own),
    // how long an unchanging picture and tone are shown at most, and how long the
    // last picture is held.
    std::uint32_t passes_per_second = DEFAULT_PASSES_PER_SECOND;
    std::optional<std::uint32_t> frames_per_second;
    std::optional<std::uint64_t> idle_limit_ms;
    std::uint64_t hold_ms = 0;

    // Pictures: the size (none: each format's own), the filter, the part of the
    // picture shown and its colours.
    std::optional<ExportSize> size;
    ScaleFilter filter = ScaleFilter::sharp;
    ExportCrop crop;
    std::optional<ExportColours> colours;

    // Videos' quality, an animation's plays (0: for ever), the tone's volume.
    std::optional<std::int32_t> quality;
    std::optional<std::uint32_t> loop_count;
    std::int32_t volume_percent = DEFAULT_VOLUME_PERCENT;
    bool mute = false;

    // Where the run came from, for the files' comments: the replay's file name
    // (empty: none), and the options that make the run itself what it is.
    std::string replay_name;
    std::optional<std::uint16_t> seed;
    bool no_mouse = false;
    std::string input_name;
};

// The request of a command line's options.
ExportRequest export_request(const RunOptions& options);

}  // namespace zephyra

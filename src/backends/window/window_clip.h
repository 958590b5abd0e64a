// SPDX-License-Identifier: GPL-2.0-or-later
// The clip marked on the timeline (face/face_clip.h), exported from the window
// while it plays on: the program runs itself again as a child process
// (outputs/child_jobs.h) with the same command line a person would type to
// export it, `--from FIRST --to LAST --export FILE` and every option that makes
// the run what it is, so the file is the one that command writes, byte for byte.
// The file goes beside the replay, or where that folder cannot be written into
// the desktop's videos folder, named after the replay and the passes and never
// replacing a file. One export runs at a time; the strip says that it runs and
// then where the clip was saved or why not. The child ends with the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "face/face_clip.h"
#include "host/host_settings.h"

namespace zephyra {

enum class ClipFormat : std::uint8_t { gif, mp4 };

// What makes the run what it is, as the child's command line must say it.
struct ClipSource {
    std::string replay_path;  // as the window was given it, from the child's folder
    std::optional<std::uint16_t> seed;
    bool no_mouse = false;
    std::string input_path;                                       // empty: none
    std::uint32_t passes_per_second = DEFAULT_PASSES_PER_SECOND;  // or PACE_MAX
    ScaleFilter filter = ScaleFilter::sharp;
};

// The run's source as the window's settings hold it.
ClipSource clip_source(const HostSettings& settings);

// The child's arguments that export `range` of the run from `source` into `path`.
// The format is the one the file's name ends with.
std::vector<std::string> clip_export_arguments(const ClipSource& source, const ClipRange& range,
                                               const std::string& path);

// The clip's file name, the `attempt`th tried: demo-passes-60-144.gif (one pass:
// demo-pass-60.gif), then demo-passes-60-144-2.gif, ...
std::string clip_file_name(std::string_view replay_path, const ClipRange& range, ClipFormat format,
                           std::uint32_t attempt);

// Starts exporting the marked clip (the strip says so, or why not).
void export_clip(ClipFormat format);

// Looks in on a running export: when it has ended, the strip says how.
void watch_clip_export();

// The window closes: a running export is stopped and its unfinished file removed.
void stop_clip_export();

}  // namespace zephyra

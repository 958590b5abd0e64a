// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_request.h"

#include <filesystem>

namespace zephyra {

namespace {

// Only the last part of the path is kept for the files' comments: "runs/demo.rep" gives
// "demo.rep".
std::string file_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

ExportRequest export_request(const RunOptions& options) {
    ExportRequest request;
    request.paths = options.export_paths;
    // --speed max has no pace: the command line refuses it with an export.
    request.passes_per_second = options.host.passes_per_second == PACE_MAX
                                    ? DEFAULT_PASSES_PER_SECOND
                                    : options.host.passes_per_second;
    // The clip takes the pace chosen just above, so a time in --from or --to becomes passes at the
    // same pace the files are timed at.
    request.clip = export_clip(options, request.passes_per_second);
    request.event_limit = options.max_events;
    request.frames_per_second = options.frames_per_second;
    request.idle_limit_ms = options.idle_limit_ms;
    request.hold_ms = options.hold_ms.value_or(0);
    // A width of 0 means no size was asked: `size` stays empty and each format uses its own.
    if (options.export_width != 0) {
        request.size = ExportSize{options.export_width, options.export_height};
    }
    request.filter = options.host.filter;
    request.crop = options.crop;
    request.colours = options.colours;
    request.quality = options.quality;
    request.loop_count = options.loop_count;
    request.volume_percent = options.host.volume_percent;
    request.mute = options.host.mute;
    // An empty name stands for no replay and, below, for no input file.
    request.replay_name = options.has_replay ? file_name(options.replay_path) : "";
    request.seed = options.seed;
    request.no_mouse = options.no_mouse;
    request.input_name = options.input_path.empty() ? "" : file_name(options.input_path);
    return request;
}

}  // namespace zephyra

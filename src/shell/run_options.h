// SPDX-License-Identifier: GPL-2.0-or-later
// What a run is asked to do: the replay, the limits, the outputs and the back
// end's settings, as the command line (app/options.h) or a page gives them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_settings.h"
#include "input/replay.h"
#include "platform/palette.h"

namespace zephyra {

// A point in a run named by --from or --to: a pass, a time of output at the
// export's pace, or a chapter of the run.
struct RunPoint {
    std::uint64_t value = 0;  // a pass number, milliseconds when `is_time`, a chapter's
                              // number (from 1) when `is_chapter`
    bool is_time = false;
    bool is_chapter = false;
};

// A part of the 640 x 200 picture, in its pixels: --crop.
struct PictureBox {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    bool operator==(const PictureBox&) const = default;
};

// What of the picture an export shows: all of it, a box, or (`automatic`) the
// smallest box that holds everything drawn during the clip.
struct ExportCrop {
    std::optional<PictureBox> box;
    bool automatic = false;
};

// The export's colours (--colours): the foreground as the replay selects it
// unless one is given; the background black unless one is given, or clear.
struct ExportColours {
    std::optional<Rgb> foreground;
    Rgb background = BACKGROUND_RGB;
    bool transparent = false;
};

struct RunOptions {
    std::string replay_path;
    bool has_replay = false;
    // The replay as read before the run, shared by every run that plays it; null:
    // run_program reads it once.
    std::shared_ptr<const ReplayBytes> replay_bytes;
    bool headless = false;
    bool no_mouse = false;
    std::optional<std::uint16_t> seed;
    std::string input_path;
    std::optional<std::uint64_t> max_events;
    std::optional<std::uint64_t> passes;    // end right after this pass
    std::optional<std::uint64_t> start_at;  // open paused after this many passes
    bool start_at_plays = false;            // ... or playing on from there
    std::string dump_path;
    std::string png_path;
    std::string trace_path;
    std::vector<std::string> export_paths;  // --export, each file in the order given
    std::int32_t export_width = 0;          // --export-size; 0: the format's own
    std::int32_t export_height = 0;
    std::optional<std::uint64_t> duration_ms;        // --duration: end of the exported output
    std::optional<RunPoint> export_from;             // --from: the export's first pass
    std::optional<RunPoint> export_to;               // --to: its last
    std::optional<std::uint32_t> loop_count;         // --loop-count: a GIF's plays, 0 for ever
    std::optional<std::uint64_t> hold_ms;            // --hold: the last picture kept this long
    std::optional<std::int32_t> quality;             // --quality: a video's, 0 (best) to 51
    ExportCrop crop;                                 // --crop
    std::optional<ExportColours> colours;            // --colours
    std::optional<std::uint64_t> idle_limit_ms;      // --idle-limit
    std::optional<std::uint32_t> frames_per_second;  // --fps: at most this many
    std::string record_path;  // --record: the session's input is written here as a replay
    bool force = false;       // --record may replace an existing file
    bool decode = false;      // --decode: list the replay instead of playing it
    bool json = false;        // the listing as JSON lines

    HostSettings host;  // the window back end's settings; headless ignores them
};

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What a run is asked to do: the replay, the limits, the outputs and the back
// end's settings, as the command line (app/options.h) or a page gives them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/host_settings.h"
#include "input/replay.h"

namespace zephyra {

// A point in a run named by --from or --to: a pass, a time of output at the
// export's pace, or a chapter of the run.
struct RunPoint {
    std::uint64_t value = 0;  // a pass number, milliseconds when `is_time`, a chapter's
                              // number (from 1) when `is_chapter`
    bool is_time = false;
    bool is_chapter = false;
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
    std::string export_path;        // --export; empty: none
    std::int32_t export_width = 0;  // --export-size; 0: the format's own
    std::int32_t export_height = 0;
    std::optional<std::uint64_t> duration_ms;  // --duration: end of the exported output
    std::optional<RunPoint> export_from;       // --from: the export's first pass
    std::optional<RunPoint> export_to;         // --to: its last
    std::optional<std::uint32_t> loop_count;   // --loop-count: a GIF's plays, 0 for ever
    std::optional<std::uint64_t> hold_ms;      // --hold: the last picture kept this long
    std::optional<std::int32_t> quality;       // --quality: a video's, 0 (best) to 51
    std::string record_path;  // --record: the session's input is written here as a replay
    bool force = false;       // --record may replace an existing file
    bool decode = false;      // --decode: list the replay instead of playing it
    bool json = false;        // the listing as JSON lines

    HostSettings host;  // the window back end's settings; headless ignores them
};

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The browser back end: the picture on a canvas, the tone through the page's
// audio, keys and mouse from the page, in a build of its own (emscripten) that
// links only this back end. The page loads replays; the browser build's entry
// point runs each through run_program with this back end, which yields to the
// browser wherever the engine waits, and moves about in the run (seeks, playing
// again) as the window's player does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/host.h"
#include "input/replay.h"

namespace zephyra {

const Host& browser_host();

// A run as the page asked for it.
struct BrowserRun {
    std::shared_ptr<const ReplayBytes> replay;  // as the desktop reads its file
    std::uint16_t seed = 0;
    std::uint32_t passes_per_second = 0;         // or PACE_MAX
    std::uint64_t pass_limit = 0;                // end right after this pass; 0: no limit
    bool mouse = true;                           // a mouse driver answers
    std::int32_t volume_percent = 0;             // 0-100
    std::uint64_t start_at = 0;                  // the run opens after this many passes ...
    bool autoplay = true;                        // ... and plays on from there (or holds)
    bool loop = false;                           // at the end the run plays again from its start
    std::optional<std::uint32_t> idle_limit_ms;  // still stretches past it run at once
};

// Waits, giving the browser its turn, until the page asks for a run, and returns it.
BrowserRun browser_next_run();

// The run that browser_next_run gave is over with this exit status (the page
// has heard of its end already, unless it ended before its picture).
void browser_run_ended(int exit_status);

}  // namespace zephyra

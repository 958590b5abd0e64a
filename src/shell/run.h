// SPDX-License-Identifier: GPL-2.0-or-later
// One run of the program, from the start-up checks to the return to text mode.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_host.h"
#include "host/host.h"
#include "host/seek.h"
#include "platform/input_script.h"
#include "shell/run_options.h"

namespace zephyra {

inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_FAILURE_STARTUP = 1;
inline constexpr int EXIT_USAGE = 2;

// What a run leaves behind besides the picture and the tone: the trace, the frame
// dump and the PNG, an export, a recording. A consumer is opened once the replay
// is loaded and before the picture starts, so that a destination that cannot be
// written stops the run there (status 1, nothing written); it watches the run
// through the run hook, and at the end of a run that reached the picture it is
// finished (written whole), or else abandoned (nothing left behind).
struct RunConsumer {
    std::string_view name;
    // Creates what the consumer writes and adds its observers; false with a
    // message naming the file and the reason.
    bool (*open)(const RunOptions& options, std::string& message);
    // Completes what the consumer writes; false with a message of a line for
    // each file that could not be written.
    bool (*finish)(std::string& message);
    void (*abandon)();
    // For a consumer that writes as the run goes (the trace): where its output
    // stands now, and going back there, when a seek continues the run from a
    // checkpoint taken at that point. Consumers that write only at the end leave
    // them empty; one that cannot go back forgoes checkpoints when it opens.
    std::uint64_t (*mark)() = nullptr;
    void (*rewind)(std::uint64_t mark) = nullptr;
};

// Start-up in its order (adapter test, seed, argument, replay, graphics), the
// command loop, the consumers' outputs, and shutdown, on the given back end. The
// program's and the platform's records are reset first, so every run starts as a
// fresh process does; `script` is the live input it is given. Returns the exit
// status.
int run_program(const RunOptions& options, const std::vector<ScriptEntry>& script = {},
                const Host& back_end = headless_host(),
                std::span<const RunConsumer> consumers = {});

// The replay of `options` as read from its file: the bytes read before, or read
// now. Null without a replay.
std::shared_ptr<const ReplayBytes> replay_read_once(const RunOptions& options);

// A new player session: nothing taped, no seek, no checkpoints; with `start_at`,
// the run is to open after that many passes, then do `on_arrival` (pause, or
// play on); `keep_checkpoints` when the back end seeks.
void reset_session(std::optional<std::uint64_t> start_at = std::nullopt,
                   bool keep_checkpoints = false, AfterSeek on_arrival = AfterSeek::hold);

// The seed of a run without one of its own: the clock's seconds, taken to 16
// bits.
std::uint16_t clock_seed();

// Reads an input script file; on failure returns a message naming the file or
// the line.
bool read_script_file(const std::string& path, std::vector<ScriptEntry>& entries,
                      std::string& message);

}  // namespace zephyra

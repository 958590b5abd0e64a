// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/run.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "backends/headless/headless_host.h"
#include "host/host.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "host/run_state.h"
#include "host/seek.h"
#include "host/signals.h"
#include "input/auto_draw.h"
#include "input/replay.h"
#include "platform/event_requests.h"
#include "platform/input_script.h"
#include "platform/live_input.h"
#include "platform/mouse_driver.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "shared/printable.h"
#include "shared/program_state.h"
#include "shell/checkpoints.h"
#include "shell/command_loop.h"
#include "shell/drawing_session.h"

namespace zephyra {

namespace {

// A script of a million entries takes about 16 MiB; a larger one is a mistake,
// such as a device that never ends (/dev/zero), and reading it would fill memory.
constexpr std::size_t SCRIPT_LIMIT_BYTES = std::size_t{16} << 20;

constexpr const char* BANNER = "\nRun time version: Zephyra (c) 2026 the Zephyra developers";

void prepare_platform(const RunOptions& options, const std::vector<ScriptEntry>& script,
                      const Host& back_end) {
    reset_platform_state();
    reset_run_state();
    use_host(back_end);
    set_host_settings(options.host);
    if (options.max_events) {
        set_event_limit(*options.max_events);
    }
    if (options.passes) {
        set_pass_limit(*options.passes);
    }
    install_input_script(script);
    install_mouse_driver(!options.no_mouse);
}

bool open_consumers(const RunOptions& options, std::span<const RunConsumer> consumers,
                    std::string& message) {
    for (std::size_t i = 0; i < consumers.size(); ++i) {
        if (!consumers[i].open(options, message)) {
            for (std::size_t opened = 0; opened < i; ++opened) {
                consumers[opened].abandon();
            }
            return false;
        }
    }
    return true;
}

void abandon_consumers(std::span<const RunConsumer> consumers) {
    for (const RunConsumer& consumer : consumers) {
        consumer.abandon();
    }
}

void report_lines(const std::string& message) {
    std::size_t start = 0;
    while (start <= message.size()) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        std::fprintf(stderr, "zephyra: %.*s\n", static_cast<int>(end - start), &message[start]);
        start = end + 1;
    }
}

// Every consumer is finished even when one fails; the status tells of the first
// failure unless the run already ended with a status of its own. A stop signal
// that comes while the outputs are written lets them be completed, and gives its
// status as one that came during the run does.
int finish_consumers(std::span<const RunConsumer> consumers, int status) {
    for (const RunConsumer& consumer : consumers) {
        std::string message;
        if (!consumer.finish(message)) {
            report_lines(message);
            if (status == EXIT_NORMAL) {
                status = EXIT_FAILURE_STARTUP;
            }
        }
    }
    return stop_signal_status() != 0 ? stop_signal_status() : status;
}

// The run's commands: the command loop from its start (or the drawing session),
// or, when a seek restored a checkpoint, on from there.
void run_commands(bool drawing, bool restored) {
    if (restored) {
        resume_from_checkpoint();
    } else if (drawing) {
        drawing_session();
    } else {
        command_loop();
    }
}

// The run from its graphics mode to its end. A seek that a checkpoint serves goes
// on in the same run, its consumers taken back to that point; any other seek back
// ends the run where it stands, its outputs abandoned (or, from the end of the
// run, already written): the run is computed again and writes them anew.
int run_to_end(std::span<const RunConsumer> consumers, bool drawing) {
    watch_run_for_checkpoints(consumers);
    bool restored = seek_under_way() && restore_for_seek();
    int status = EXIT_NORMAL;
    for (;;) {
        try {
            run_commands(drawing, restored);
        } catch (const ProgramEnd& end) {
            status = end.exit_status;
        } catch (const RunRestart&) {
            if (restore_for_seek()) {
                restored = true;
                continue;
            }
            abandon_consumers(consumers);
            throw;
        }
        return status;
    }
}

// A back end that cannot open its window ends the run before the picture starts:
// nothing is written then.
int play(std::span<const RunConsumer> consumers, bool drawing) {
    try {
        start_graphics();
    } catch (const ProgramEnd& end) {
        abandon_consumers(consumers);
        return end.exit_status;
    }
    int status = run_to_end(consumers, drawing);
    status = finish_consumers(consumers, status);
    try {
        host().end_of_run(status);
    } catch (const ProgramEnd& end) {
        status = end.exit_status;  // a stop signal while the window kept the picture
    }
    set_video_mode(VIDEO_MODE_TEXT);
    return status;
}

// One run from its start; a seek back ends it early with RunRestart.
int run_once(const RunOptions& options, const ReplayBytes& replay,
             const std::vector<ScriptEntry>& script, const Host& back_end,
             std::span<const RunConsumer> consumers, std::uint16_t seed) {
    reset_program_state();
    prepare_platform(options, script, back_end);
    if (!has_colour_graphics()) {
        std::puts("\nIBM Graphics display required!");
        return EXIT_FAILURE_STARTUP;
    }
    seed_random(seed);
    // A drawing session (--record) may start on an empty screen.
    const bool drawing = !options.record_path.empty();
    if (!options.has_replay && !drawing) {
        std::puts(BANNER);
        std::puts("\nRequires filename command line argument");
        return EXIT_FAILURE_STARTUP;
    }
    if (options.has_replay && load_replay_bytes(replay) == 0) {
        std::puts("\n Not able to open specified file");
        return EXIT_FAILURE_STARTUP;
    }
    std::string message;
    if (!open_consumers(options, consumers, message)) {
        std::fprintf(stderr, "zephyra: %s\n", message.c_str());
        state.replay_buffer.reset();
        return EXIT_FAILURE_STARTUP;
    }
    // A stop signal that came before the picture starts ends the run here, with
    // nothing written; from the picture on, it ends the run as a quit.
    if (stop_signal_status() != 0) {
        abandon_consumers(consumers);
        state.replay_buffer.reset();
        return stop_signal_status();
    }
    std::fflush(stdout);
    return play(consumers, drawing);
}

}  // namespace

std::uint16_t clock_seed() { return static_cast<std::uint16_t>(std::time(nullptr) & 0xFFFF); }

bool read_script_file(const std::string& path, std::vector<ScriptEntry>& entries,
                      std::string& message) {
    message = "cannot read input script " + quoted_name(path);
    // A directory opens like a file and reads as empty, which would pass for a
    // script with no entries.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::string text;
    std::array<char, 1 << 16> chunk{};
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
        if (text.size() > SCRIPT_LIMIT_BYTES) {
            message = "input script " + quoted_name(path) + " is larger than 16 MiB";
            return false;
        }
    }
    if (file.bad()) {
        return false;
    }
    message.clear();
    ScriptParse parsed = parse_input_script(text);
    if (!parsed.error.empty()) {
        message = "input script " + quoted_name(path) + ", " + parsed.error;
        return false;
    }
    entries = std::move(parsed.entries);
    return true;
}

void reset_session(std::optional<std::uint64_t> start_at, bool keep_checkpoints,
                   AfterSeek on_arrival) {
    live_tape = LiveTape{};
    seek_goal = SeekGoal{};
    reset_checkpoints(keep_checkpoints);
    if (start_at) {
        seek_goal.passes = *start_at;
        seek_goal.after = on_arrival;
    }
}

std::shared_ptr<const ReplayBytes> replay_read_once(const RunOptions& options) {
    if (options.replay_bytes || !options.has_replay) {
        return options.replay_bytes;
    }
    return std::make_shared<const ReplayBytes>(read_replay_bytes(options.replay_path.c_str()));
}

int run_program(const RunOptions& options, const std::vector<ScriptEntry>& script,
                const Host& back_end, std::span<const RunConsumer> consumers) {
    reset_session(options.start_at, back_end.seeks,
                  options.start_at_plays ? AfterSeek::play : AfterSeek::hold);
    // A run computed again must draw the same random walk, and play the same
    // replay: its file is read only once.
    const std::uint16_t seed = options.seed ? *options.seed : clock_seed();
    const std::shared_ptr<const ReplayBytes> replay = replay_read_once(options);
    const ReplayBytes none;
    for (;;) {
        try {
            return run_once(options, replay ? *replay : none, script, back_end, consumers, seed);
        } catch (const RunRestart&) {
            continue;
        }
    }
}

}  // namespace zephyra

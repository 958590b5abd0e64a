// SPDX-License-Identifier: GPL-2.0-or-later
// The zephyra executable: reads the command line, picks the back end (the
// headless one for --headless, the window otherwise) and runs the program: once
// headless, and in the window as often as the person asks (window_runs.h); or
// makes a gallery of replays (gallery/gallery.h). The
// stop signals are caught before anything else happens (host/signals.h): one that
// comes at any moment gives the program's status, 128 plus its number.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_checks.h"
#include "app/options.h"
#include "app/output_clash.h"
#include "app/replay_decode.h"
#include "app/window_runs.h"
#include "backends/headless/headless_host.h"
#include "gallery/gallery.h"
#include "host/signals.h"
#include "outputs/export/export_crop.h"
#include "outputs/export/export_timeline.h"
#include "outputs/export/run_export.h"
#include "outputs/replay_recorder.h"
#include "outputs/run_outputs.h"
#include "shell/reckoning.h"
#include "shell/run.h"

namespace {

// What was printed on standard output must have got there: a full disk or
// /dev/full fails the command as any output file that cannot be written does. A
// pipe closed early (SIGPIPE) gives the signal's status, without a word.
int with_standard_output_written(int status) {
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) &&
        zephyra::stop_signal_status() == 0) {
        std::fprintf(stderr, "zephyra: cannot write to standard output: %s\n",
                     std::strerror(errno));
        return zephyra::EXIT_FAILURE_STARTUP;
    }
    return status;
}

int print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return with_standard_output_written(zephyra::EXIT_NORMAL);
}

// A command line that cannot run: why, and where to read how.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "zephyra: %s\nTry 'zephyra --help' for more information.\n",
                 message.c_str());
    return zephyra::EXIT_USAGE;
}

// An export's --from chN and --to chN name passes once the run's chapters are
// known: reckoned as the window reckons them when it loads a replay, with the
// same input and limits as the run. Why the clip cannot be made, or empty.
std::string place_clip_chapters(zephyra::RunOptions& options,
                                const std::vector<zephyra::ScriptEntry>& script) {
    using namespace zephyra;
    options.host.chapters = reckon_replay(options, script).chapters;
    const std::string error = place_chapter_points(options);
    return error.empty() ? clip_error(options) : error;
}

// Reads the command line and does what it asks.
int run_command(const std::vector<std::string_view>& arguments) {
    using namespace zephyra;
    const CommandLine line = parse_command_line(arguments);
    switch (line.action) {
        case CommandAction::help: return print(help_text());
        case CommandAction::version: return print(version_text());
        case CommandAction::usage_error: return usage_error(line.error);
        case CommandAction::run: break;
    }
    if (!line.gallery.dir.empty()) {
        return make_gallery(line.gallery);
    }
    if (const std::string clash = output_clash(line.options); !clash.empty()) {
        return usage_error(clash);
    }
    if (line.options.decode) {
        return with_standard_output_written(print_replay_listing(line.options));
    }
    std::vector<ScriptEntry> script;
    if (!line.options.input_path.empty()) {
        std::string message;
        if (!read_script_file(line.options.input_path, script, message)) {
            if (stop_signal_status() != 0) {
                return stop_signal_status();  // the script was a pipe, and the wait was cut short
            }
            std::fprintf(stderr, "zephyra: %s\n", message.c_str());
            return EXIT_USAGE;
        }
    }
    RunOptions options = line.options;
    // Read once: the window's reckoning of the replay's length and every run it
    // computes again load these bytes. A stop signal while the script or the
    // replay is read (a pipe that nobody writes to yet) ends the program there.
    options.replay_bytes = replay_read_once(options);
    if (stop_signal_status() != 0) {
        return stop_signal_status();
    }
    // Chosen here rather than by the run, so that an export can say which it was.
    if (!options.seed) {
        options.seed = clock_seed();
    }
    if (!options.headless) {
        return play_in_window(options, script);
    }
    // A replay that cannot be read is reported by the run, before any output opens.
    const bool unreadable = options.has_replay && !options.replay_bytes->readable;
    if (clip_names_a_chapter(options) && !unreadable) {
        if (const std::string error = place_clip_chapters(options, script); !error.empty()) {
            return usage_error(error);
        }
    }
    if (int status = EXIT_NORMAL; !find_automatic_crop(options, script, status)) {
        return status;
    }
    const std::array consumers = {file_outputs(), export_output(), replay_recorder()};
    return run_program(options, script, headless_host(), consumers);
}

}  // namespace

int main(int argc, char** argv) {
    zephyra::catch_stop_signals();
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = run_command(arguments);
    const int signalled = zephyra::stop_signal_status();
    return signalled != 0 ? signalled : status;
}

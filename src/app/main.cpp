// SPDX-License-Identifier: GPL-2.0-or-later
// The zephyra executable: reads the command line, picks the back end (the
// headless one for --headless, the window otherwise) and runs the program: once
// headless, and in the window as often as the person asks (window_runs.h).
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/output_clash.h"
#include "app/replay_decode.h"
#include "app/window_runs.h"
#include "backends/headless/headless_host.h"
#include "outputs/export/export_crop.h"
#include "outputs/export/run_export.h"
#include "outputs/replay_recorder.h"
#include "outputs/run_outputs.h"
#include "shell/run.h"

namespace {

// What was printed on standard output must have got there: a full disk or
// /dev/full fails the command as any output file that cannot be written does.
int with_standard_output_written(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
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

}  // namespace

int main(int argc, char** argv) {
    using namespace zephyra;
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = parse_command_line(arguments);
    switch (line.action) {
        case CommandAction::help: return print(help_text());
        case CommandAction::version: return print(version_text());
        case CommandAction::usage_error: return usage_error(line.error);
        case CommandAction::run: break;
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
            std::fprintf(stderr, "zephyra: %s\n", message.c_str());
            return EXIT_USAGE;
        }
    }
    RunOptions options = line.options;
    // Read once: the window's reckoning of the replay's length and every run it
    // computes again load these bytes.
    options.replay_bytes = replay_read_once(options);
    // Chosen here rather than by the run, so that an export can say which it was.
    if (!options.seed) {
        options.seed = clock_seed();
    }
    if (!options.headless) {
        return play_in_window(options, script);
    }
    if (int status = EXIT_NORMAL; !find_automatic_crop(options, script, status)) {
        return status;
    }
    const std::array consumers = {file_outputs(), export_output(), replay_recorder()};
    return run_program(options, script, headless_host(), consumers);
}

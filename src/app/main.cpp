// The zephyra executable: reads the command line, picks the back end (the
// headless one for --headless, the window otherwise) and runs the program once.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/replay_decode.h"
#include "backends/window/window_host.h"
#include "outputs/export/run_export.h"
#include "outputs/replay_recorder.h"
#include "outputs/run_outputs.h"
#include "shell/run.h"

int main(int argc, char** argv) {
    using namespace zephyra;
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = parse_command_line(arguments);
    switch (line.action) {
        case CommandAction::help: std::fputs(help_text().c_str(), stdout); return EXIT_NORMAL;
        case CommandAction::version: std::fputs(version_text().c_str(), stdout); return EXIT_NORMAL;
        case CommandAction::usage_error:
            std::fprintf(stderr, "zephyra: %s\nTry 'zephyra --help' for more information.\n",
                         line.error.c_str());
            return EXIT_USAGE;
        case CommandAction::run: break;
    }
    if (line.options.decode) {
        return print_replay_listing(line.options);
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
    // Chosen here rather than by the run, so that an export can say which it was.
    if (!options.seed) {
        options.seed = clock_seed();
    }
    if (!options.headless) {
        options.host.replay_passes = count_replay_passes(options, script);
    }
    // A drawing session ends with its recording written: the window closes rather
    // than keep the picture, from where a seek would compute the session again.
    if (!options.record_path.empty()) {
        options.host.exit_at_end = true;
    }
    const Host& back_end = options.headless ? headless_host() : window_host();
    const std::array consumers = {file_outputs(), export_output(), replay_recorder()};
    return run_program(options, script, back_end, consumers);
}

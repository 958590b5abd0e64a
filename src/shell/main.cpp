#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_script.h"
#include "shell/options.h"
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
    install_input_script({});
    if (!line.options.input_path.empty()) {
        std::string message;
        if (!install_script_file(line.options.input_path, message)) {
            std::fprintf(stderr, "zephyra: %s\n", message.c_str());
            return EXIT_USAGE;
        }
    }
    return run_program(line.options);
}

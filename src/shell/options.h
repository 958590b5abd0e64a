// The command line: zephyra [options] REPLAY.
//
// Options may stand anywhere; the first argument that is not an option names the
// replay file and later ones are ignored; "--" ends the options. An option's value
// follows as the next argument or after '=' (--seed=7). The option table in
// options.cpp is the one description of the options: each row names the handler
// that stores its value, --help prints the table, the README and the manual page
// show it, and the tests check that they agree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host_settings.h"

namespace zephyra {

struct RunOptions {
    std::string replay_path;
    bool has_replay = false;
    bool headless = false;
    bool no_mouse = false;
    std::optional<std::uint16_t> seed;
    std::string input_path;
    std::optional<std::uint64_t> max_events;
    std::optional<std::uint64_t> passes;    // end right after this pass
    std::optional<std::uint64_t> start_at;  // open paused after this many passes
    std::string dump_path;
    std::string png_path;
    std::string trace_path;
    std::string export_path;        // --export; empty: none
    std::int32_t export_width = 0;  // --export-size; 0: the format's own
    std::int32_t export_height = 0;
    std::optional<std::uint64_t> duration_ms;  // --duration: end of the exported output
    std::string record_path;  // --record: the session's input is written here as a replay
    bool force = false;       // --record may replace an existing file
    bool decode = false;      // --decode: list the replay instead of playing it
    bool json = false;        // the listing as JSON lines

    HostSettings host;  // the window back end's settings; headless ignores them
};

enum class CommandAction : std::uint8_t { run, help, version, usage_error };

struct CommandLine {
    CommandAction action = CommandAction::run;
    RunOptions options;
    std::string error;  // for usage_error
};

// Stores an option's value (empty for a switch) into the command line; returns
// an error text, empty when the value was fine.
using OptionHandler = std::string (*)(std::string_view value, CommandLine& line);

struct Option {
    std::string_view name;
    std::string_view value;  // what the value is called in the help; empty for a switch
    std::string_view text;   // one line of help
    OptionHandler handler;
};

// Every option, in the order --help lists them.
std::span<const Option> option_table();

// Reads the arguments that follow the program's name.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// The option's name and value as the help shows them: "--seed N".
std::string option_synopsis(const Option& option);

// The text of --help.
std::string help_text();

// The text of --version.
std::string version_text();

}  // namespace zephyra

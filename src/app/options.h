// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: zephyra [options] REPLAY.
//
// Options may stand anywhere; the first argument that is not an option names the
// replay file and later ones are ignored, but for --gallery, which takes them
// all; "--" ends the options. An option's value
// follows as the next argument or after '=' (--seed=7). The option table in
// option_table.cpp is the one description of the options: each row names the handler
// that stores its value, --help prints the table, the guide and the manual page
// show it, and the tests check that they agree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gallery/gallery.h"
#include "shell/run_options.h"

namespace zephyra {

enum class CommandAction : std::uint8_t { run, help, version, usage_error };

struct CommandLine {
    CommandAction action = CommandAction::run;
    RunOptions options;
    GalleryRequest gallery;  // gallery.dir set: --gallery, with every replay named
    std::string error;       // for usage_error
};

// Stores an option's value (empty for a switch) into the command line; returns
// an error text, empty when the value was fine.
using OptionHandler = std::string (*)(std::string_view value, CommandLine& line);

struct Option {
    std::string_view name;
    std::string_view value;  // what the value is called in the help; empty for a switch
    std::string_view text;   // one line of help
    OptionHandler handler;
    std::string_view short_name = {};  // "-h", or empty
};

// Every option, in the order --help lists them.
std::span<const Option> option_table();

// Reads the arguments that follow the program's name.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// The option's names and value as the help shows them: "--seed N", "-h, --help".
std::string option_synopsis(const Option& option);

// The text of --help.
std::string help_text();

// The text of --version: the version, the copyright and the licence.
std::string version_text();

}  // namespace zephyra

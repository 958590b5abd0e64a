// The command line: zephyra [options] REPLAY.
//
// Options may stand anywhere; the first argument that is not an option names the
// replay file and later ones are ignored; "--" ends the options. An option's value
// follows as the next argument or after '=' (--seed=7). The option table below is
// the one description of the options: --help prints it, and the README shows it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host_settings.h"

namespace zephyra {

struct OptionHelp {
    std::string_view name;
    std::string_view value;  // empty for a switch
    std::string_view text;
};

inline constexpr std::array<OptionHelp, 16> OPTION_HELP = {{
    {"--headless", "", "no window and no sound; live input only from --input"},
    {"--no-mouse", "", "act as if no mouse driver were installed"},
    {"--seed", "N", "seed of auto-draw's random walk (taken to 16 bits); default: the clock"},
    {"--input", "FILE", "scripted live keys and mouse (see README: Input scripts)"},
    {"--max-events", "N", "end the run when the event source is asked for event N+1"},
    {"--dump-frame", "FILE", "at the end, write the 16,384-byte frame buffer image"},
    {"--png", "FILE", "at the end, write the 640 x 200 picture as PNG"},
    {"--trace", "FILE", "write one line per tracking pass (see README: Trace)"},
    {"--window", "WxH", "window size in points (at least 640x480); default: 3/4 of screen height"},
    {"--fullscreen", "", "start in fullscreen (Alt+Enter toggles)"},
    {"--filter", "NAME", "scaling: sharp (crisp, smooth final step; the default) or nearest"},
    {"--speed", "N", "tracking passes per second, or max; default: 12, the original's pace"},
    {"--volume", "N", "tone volume 0-100; default: 30"},
    {"--mute", "", "no sound"},
    {"--help", "", "print this help and exit"},
    {"--version", "", "print the version and exit"},
}};

struct RunOptions {
    std::string replay_path;
    bool has_replay = false;
    bool headless = false;
    bool no_mouse = false;
    std::optional<std::uint16_t> seed;
    std::string input_path;
    std::optional<std::uint64_t> max_events;
    std::string dump_path;
    std::string png_path;
    std::string trace_path;
    HostSettings host;  // the window back end's settings; headless ignores them
};

enum class CommandAction : std::uint8_t { run, help, version, usage_error };

struct CommandLine {
    CommandAction action = CommandAction::run;
    RunOptions options;
    std::string error;  // for usage_error
};

// Reads the arguments that follow the program's name.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// The text of --help.
std::string help_text();

// The text of --version.
std::string version_text();

}  // namespace zephyra

#include "shell/options.h"

#include <charconv>

namespace zephyra {

namespace {

constexpr std::string_view VERSION = "0.1.0";

bool takes_value(std::string_view name) {
    for (const OptionHelp& option : OPTION_HELP) {
        if (option.name == name) {
            return !option.value.empty();
        }
    }
    return false;
}

bool is_known(std::string_view name) {
    for (const OptionHelp& option : OPTION_HELP) {
        if (option.name == name) {
            return true;
        }
    }
    return false;
}

std::optional<std::uint64_t> parse_count(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// A seed is any whole number; it is taken to its low 16 bits.
std::optional<std::uint16_t> parse_seed(std::string_view text) {
    const bool negative = text.starts_with('-');
    const auto magnitude = parse_count(negative ? text.substr(1) : text);
    if (!magnitude) {
        return std::nullopt;
    }
    const std::uint64_t value = negative ? (0 - *magnitude) : *magnitude;
    return static_cast<std::uint16_t>(value & 0xFFFFu);
}

// "WIDTHxHEIGHT", each a whole number, at least the smallest window.
bool parse_window_size(std::string_view text, HostSettings& host) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return false;
    }
    const auto width = parse_count(text.substr(0, cross));
    const auto height = parse_count(text.substr(cross + 1));
    constexpr std::uint64_t LARGEST = 65535;
    if (!width || !height || *width < MIN_WINDOW_WIDTH || *height < MIN_WINDOW_HEIGHT ||
        *width > LARGEST || *height > LARGEST) {
        return false;
    }
    host.window_width = static_cast<std::int32_t>(*width);
    host.window_height = static_cast<std::int32_t>(*height);
    return true;
}

// "max", or passes per second from 1 to a million.
bool parse_speed(std::string_view text, HostSettings& host) {
    if (text == "max") {
        host.passes_per_second = PACE_MAX;
        return true;
    }
    const auto speed = parse_count(text);
    if (!speed || *speed < 1 || *speed > 1000000) {
        return false;
    }
    host.passes_per_second = static_cast<std::uint32_t>(*speed);
    return true;
}

// The window back end's options; returns an error text, empty when it was fine.
std::string apply_host_option(std::string_view name, std::string_view value, HostSettings& host) {
    const std::string quoted = "'" + std::string(value) + "'";
    if (name == "--window") {
        return parse_window_size(value, host)
                   ? ""
                   : "--window needs WIDTHxHEIGHT of at least 640x480, not " + quoted;
    }
    if (name == "--speed") {
        return parse_speed(value, host)
                   ? ""
                   : "--speed needs max or a number from 1 to 1000000, not " + quoted;
    }
    if (name == "--volume") {
        const auto volume = parse_count(value);
        if (!volume || *volume > 100) {
            return "--volume needs a number from 0 to 100, not " + quoted;
        }
        host.volume_percent = static_cast<std::int32_t>(*volume);
        return "";
    }
    if (value == "sharp" || value == "nearest") {
        host.filter = value == "sharp" ? ScaleFilter::sharp : ScaleFilter::nearest;
        return "";
    }
    return "--filter needs sharp or nearest, not " + quoted;
}

bool is_host_option(std::string_view name) {
    return name == "--window" || name == "--speed" || name == "--volume" || name == "--filter";
}

// Stores one option's value; returns an error text, empty when it was fine.
std::string apply_option(std::string_view name, std::string_view value, RunOptions& options) {
    if (is_host_option(name)) {
        return apply_host_option(name, value, options.host);
    }
    if (name == "--seed") {
        options.seed = parse_seed(value);
        return options.seed ? "" : "--seed needs a whole number, not '" + std::string(value) + "'";
    }
    if (name == "--max-events") {
        options.max_events = parse_count(value);
        return options.max_events
                   ? ""
                   : "--max-events needs a number of at least 0, not '" + std::string(value) + "'";
    }
    if (value.empty()) {
        return std::string(name) + " needs a file name";
    }
    if (name == "--input") {
        options.input_path = value;
    } else if (name == "--dump-frame") {
        options.dump_path = value;
    } else if (name == "--png") {
        options.png_path = value;
    } else if (name == "--trace") {
        options.trace_path = value;
    }
    return "";
}

void apply_switch(std::string_view name, CommandLine& line) {
    if (name == "--headless") {
        line.options.headless = true;
    } else if (name == "--no-mouse") {
        line.options.no_mouse = true;
    } else if (name == "--fullscreen") {
        line.options.host.fullscreen = true;
    } else if (name == "--mute") {
        line.options.host.mute = true;
    } else if (name == "--help" && line.action == CommandAction::run) {
        line.action = CommandAction::help;
    } else if (name == "--version" && line.action == CommandAction::run) {
        line.action = CommandAction::version;
    }
}

CommandLine usage_error(std::string message) {
    CommandLine line;
    line.action = CommandAction::usage_error;
    line.error = std::move(message);
    return line;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            if (!line.options.has_replay) {
                line.options.replay_path = argument;
                line.options.has_replay = true;
            }
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        if (!is_known(name)) {
            return usage_error("unknown option '" + std::string(argument) + "'");
        }
        if (!takes_value(name)) {
            if (equals != std::string_view::npos) {
                return usage_error(std::string(name) + " takes no value");
            }
            apply_switch(name, line);
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return usage_error(std::string(name) + " needs a value");
        }
        if (std::string error = apply_option(name, value, line.options); !error.empty()) {
            return usage_error(error);
        }
    }
    return line;
}

std::string help_text() {
    std::string text =
        "Usage: zephyra [options] REPLAY\n"
        "Plays a replay file of line-art drawing: the recorded keys and mouse actions\n"
        "draw, scroll and sound again, exactly as they once did.\n\nOptions:\n";
    for (const OptionHelp& option : OPTION_HELP) {
        std::string left = "  " + std::string(option.name);
        if (!option.value.empty()) {
            left += " " + std::string(option.value);
        }
        left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
        text += left + std::string(option.text) + "\n";
    }
    text +=
        "\nExit status: 0 normal end or quit; 1 no display, no replay named, replay or\n"
        "output file unusable; 2 bad command line or input script; 130 Ctrl-C or\n"
        "SIGINT; 143 SIGTERM.\n";
    return text;
}

std::string version_text() { return "zephyra " + std::string(VERSION) + "\n"; }

}  // namespace zephyra

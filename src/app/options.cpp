// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"

#include <algorithm>
#include <vector>

#include "app/exit_statuses.h"
#include "app/licence.h"
#include "app/manual_page.h"
#include "app/option_checks.h"
#include "app/option_values.h"
#include "face/hotkeys.h"

namespace zephyra {

namespace {

// The version comes from the build (the project version in CMakeLists.txt).
constexpr std::string_view VERSION = ZEPHYRA_VERSION;

// The help's tables: a name indented by two, its text from a column of its own
// on, wrapped under itself to fit a terminal of 80 columns.
constexpr std::size_t HELP_WIDTH = 79;
constexpr std::size_t HELP_TEXT_COLUMN = 22;
constexpr std::size_t HELP_STATUS_COLUMN = 8;

void append_help_row(std::string& text, std::string_view name, std::string_view meaning,
                     std::size_t column) {
    std::string line = "  " + std::string(name);
    line.resize(std::max(line.size() + 2, column), ' ');
    bool line_has_words = false;
    while (!meaning.empty()) {
        const std::size_t space = meaning.find(' ');
        const std::string_view word = meaning.substr(0, space);
        meaning = space == std::string_view::npos ? "" : meaning.substr(space + 1);
        if (line_has_words && line.size() + 1 + word.size() > HELP_WIDTH) {
            text += line + "\n";
            line.assign(column, ' ');
            line_has_words = false;
        }
        if (line_has_words) {
            line += ' ';
        }
        line += word;
        line_has_words = true;
    }
    text += line + "\n";
}

const Option* find_option(std::string_view name) {
    const std::span<const Option> options = option_table();
    const auto found = std::find_if(options.begin(), options.end(), [name](const Option& option) {
        return option.name == name || (!option.short_name.empty() && option.short_name == name);
    });
    return found == options.end() ? nullptr : &*found;
}

CommandLine usage_error(std::string message) {
    CommandLine line;
    line.action = CommandAction::usage_error;
    line.error = std::move(message);
    return line;
}

}  // namespace

std::string option_synopsis(const Option& option) {
    std::string synopsis = option.short_name.empty() ? "" : std::string(option.short_name) + ", ";
    synopsis += option.name;
    if (!option.value.empty()) {
        synopsis += " " + std::string(option.value);
    }
    return synopsis;
}

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    std::vector<std::string_view> given;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            line.gallery.replays.emplace_back(argument);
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
        const Option* option = find_option(name);
        if (option == nullptr) {
            return usage_error("unknown option " + quoted(argument));
        }
        given.push_back(option->name);
        std::string_view value;
        if (option->value.empty()) {
            if (equals != std::string_view::npos) {
                return usage_error(std::string(name) + " takes no value");
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return usage_error(std::string(name) + " needs a value");
        }
        if (std::string error = option->handler(value, line); !error.empty()) {
            return usage_error(error);
        }
    }
    if (line.options.seed) {
        line.gallery.seed = *line.options.seed;
    }
    line.gallery.force = line.options.force;
    const std::string error = line.gallery.dir.empty() ? command_line_error(line.options, given)
                                                       : gallery_command_error(line.gallery, given);
    if (!error.empty() && line.action == CommandAction::run) {
        return usage_error(error);
    }
    return line;
}

std::string help_text() {
    std::string text =
        "Usage: zephyra [options] [REPLAY]\n"
        "       zephyra --record FILE [options] [REPLAY]\n"
        "       zephyra --decode [--json] REPLAY\n"
        "       zephyra --gallery DIR [--title TEXT] [options] REPLAY...\n"
        "Plays a replay file of line-art drawing: the recorded keys and mouse actions\n"
        "draw, scroll and sound again, exact to the pixel and the tone. --record makes\n"
        "one from the keyboard and mouse; --decode lists one, event by event; --gallery\n"
        "makes a web site of many. Without a REPLAY it can play, the window opens on a\n"
        "start screen.\n\n";
    text += help_example_text() + "\nOptions:\n";
    for (const Option& option : option_table()) {
        append_help_row(text, option_synopsis(option), option.text, HELP_TEXT_COLUMN);
    }
    text += "\nHotkeys in the window (the program never sees them):\n";
    for (const HotkeyRow& hotkey : hotkey_table()) {
        append_help_row(text, hotkey.keys, hotkey.effect, HELP_TEXT_COLUMN);
    }
    text += "\nHotkeys in the web page (the browser keeps some of the window's):\n";
    for (const HotkeyRow& hotkey : hotkey_table()) {
        if (!hotkey.page_keys.empty()) {
            append_help_row(text, hotkey.page_keys, hotkey.effect, HELP_TEXT_COLUMN);
        }
    }
    text += "\nExit status:\n";
    for (const ExitStatusRow& exit : exit_status_table()) {
        append_help_row(text, std::to_string(exit.status), exit.when, HELP_STATUS_COLUMN);
    }
    return text;
}

std::string version_text() {
    std::string text = "zephyra " + std::string(VERSION) + "\n";
    for (const std::string_view line : LICENCE_NOTICE) {
        text += std::string(line) + "\n";
    }
    return text;
}

}  // namespace zephyra

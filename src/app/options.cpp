// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "app/exit_statuses.h"
#include "app/licence.h"
#include "app/manual_page.h"
#include "outputs/export/export_format.h"
#include "outputs/export/export_timeline.h"
#include "player/hotkeys.h"
#include "shared/printable.h"

namespace zephyra {

namespace {

// The version comes from the build (the project version in CMakeLists.txt).
constexpr std::string_view VERSION = ZEPHYRA_VERSION;

// SDL refuses windows larger than this across or down.
constexpr std::uint64_t LARGEST_WINDOW_SIDE = 16384;

std::optional<std::uint64_t> parse_count(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// A seed is any whole number, of any length; it is taken to its low 16 bits.
std::optional<std::uint16_t> parse_seed(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint32_t low = 0;
    for (const char digit : digits) {
        low = (low * 10 + static_cast<std::uint32_t>(digit - '0')) & 0xFFFFu;
    }
    return static_cast<std::uint16_t>((negative ? 0x10000u - low : low) & 0xFFFFu);
}

// "WIDTHxHEIGHT", each a whole number, from the smallest window to the largest
// the host library can make.
bool parse_window_size(std::string_view text, HostSettings& host) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return false;
    }
    const auto width = parse_count(text.substr(0, cross));
    const auto height = parse_count(text.substr(cross + 1));
    if (!width || !height || *width < MIN_WINDOW_WIDTH || *height < MIN_WINDOW_HEIGHT ||
        *width > LARGEST_WINDOW_SIDE || *height > LARGEST_WINDOW_SIDE) {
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

std::string quoted(std::string_view value) { return "'" + printable(value) + "'"; }

std::string store_file_name(std::string_view name, std::string_view value, std::string& target) {
    if (value.empty()) {
        return std::string(name) + " needs a file name";
    }
    target = value;
    return "";
}

std::string on_headless(std::string_view /*value*/, CommandLine& line) {
    line.options.headless = true;
    return "";
}

std::string on_no_mouse(std::string_view /*value*/, CommandLine& line) {
    line.options.no_mouse = true;
    return "";
}

std::string on_seed(std::string_view value, CommandLine& line) {
    line.options.seed = parse_seed(value);
    return line.options.seed ? "" : "--seed needs a whole number, not " + quoted(value);
}

std::string on_input(std::string_view value, CommandLine& line) {
    return store_file_name("--input", value, line.options.input_path);
}

std::string on_max_events(std::string_view value, CommandLine& line) {
    line.options.max_events = parse_count(value);
    return line.options.max_events
               ? ""
               : "--max-events needs a number of at least 0, not " + quoted(value);
}

std::string on_passes(std::string_view value, CommandLine& line) {
    line.options.passes = parse_count(value);
    if (line.options.passes && *line.options.passes > 0) {
        return "";
    }
    return "--passes needs a number of at least 1, not " + quoted(value);
}

std::string on_start_at(std::string_view value, CommandLine& line) {
    line.options.start_at = parse_count(value);
    return line.options.start_at ? ""
                                 : "--start-at needs a number of at least 0, not " + quoted(value);
}

std::string on_loop(std::string_view /*value*/, CommandLine& line) {
    line.options.host.loop = true;
    return "";
}

std::string on_exit_at_end(std::string_view /*value*/, CommandLine& line) {
    line.options.host.exit_at_end = true;
    return "";
}

std::string on_dump_frame(std::string_view value, CommandLine& line) {
    return store_file_name("--dump-frame", value, line.options.dump_path);
}

std::string on_png(std::string_view value, CommandLine& line) {
    return store_file_name("--png", value, line.options.png_path);
}

std::string on_trace(std::string_view value, CommandLine& line) {
    return store_file_name("--trace", value, line.options.trace_path);
}

// An export runs headless: nothing is shown or played while it renders. A run
// makes one export: a second would be a second run's.
std::string on_export(std::string_view value, CommandLine& line) {
    if (!line.options.export_path.empty()) {
        return "--export names one file: make each export in a run of its own";
    }
    if (export_format_for(value) == ExportFormat::none) {
        return "--export needs a file name ending in .gif, .mp4, .webm, .wav or .png (frames: "
               "a name with %05d), not " +
               quoted(value);
    }
    line.options.export_path = value;
    line.options.headless = true;
    return "";
}

std::string on_export_size(std::string_view value, CommandLine& line) {
    const std::size_t cross = value.find('x');
    const auto width = parse_count(value.substr(0, cross));
    const auto height =
        cross == std::string_view::npos ? std::nullopt : parse_count(value.substr(cross + 1));
    if (!width || !height || *width < SMALLEST_EXPORT_SIZE.width ||
        *height < SMALLEST_EXPORT_SIZE.height || *width > LARGEST_EXPORT_SIDE ||
        *height > LARGEST_EXPORT_SIDE) {
        return "--export-size needs WIDTHxHEIGHT from 160x120 to 8192x8192, not " + quoted(value);
    }
    line.options.export_width = static_cast<std::int32_t>(*width);
    line.options.export_height = static_cast<std::int32_t>(*height);
    return "";
}

// Seconds with up to three decimals (2, 2.5, 0.125), as milliseconds.
std::optional<std::uint64_t> parse_milliseconds(std::string_view text) {
    constexpr std::uint64_t LONGEST_SECONDS = 1000000;
    const std::size_t point = text.find('.');
    const auto seconds = parse_count(text.substr(0, point));
    if (!seconds || *seconds > LONGEST_SECONDS) {
        return std::nullopt;
    }
    std::uint64_t milliseconds = *seconds * 1000;
    if (point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        auto fraction = parse_count(decimals);
        if (!fraction || decimals.size() > 3) {
            return std::nullopt;
        }
        for (std::size_t digits = decimals.size(); digits < 3; ++digits) {
            *fraction *= 10;
        }
        milliseconds += *fraction;
    }
    return milliseconds;
}

// A point of the run: a pass number (700), or a time of output in seconds
// (58s, 58.5s) or minutes and seconds (1:05, 1:05.5, 1:02:05).
std::optional<RunPoint> parse_run_point(std::string_view text) {
    if (text.ends_with('s')) {
        const auto milliseconds = parse_milliseconds(text.substr(0, text.size() - 1));
        return milliseconds ? std::optional(RunPoint{*milliseconds, true}) : std::nullopt;
    }
    if (text.find(':') == std::string_view::npos) {
        const auto pass = parse_count(text);
        return pass ? std::optional(RunPoint{*pass, false}) : std::nullopt;
    }
    std::uint64_t minutes = 0;
    std::size_t colons = 0;
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':')) {
        const auto whole = parse_count(text.substr(0, colon));
        if (!whole || *whole > 1000000 || ++colons > 2 || (colons == 2 && *whole >= 60)) {
            return std::nullopt;
        }
        minutes = minutes * 60 + *whole;
        text = text.substr(colon + 1);
    }
    // Seconds of two figures, with decimals or not.
    const auto milliseconds = parse_milliseconds(text);
    if (!milliseconds || *milliseconds >= 60000 || std::min(text.find('.'), text.size()) != 2) {
        return std::nullopt;
    }
    return RunPoint{minutes * 60000 + *milliseconds, true};
}

std::string on_from(std::string_view value, CommandLine& line) {
    line.options.export_from = parse_run_point(value);
    return line.options.export_from
               ? ""
               : "--from needs a pass (700) or a time (58s, 1:05), not " + quoted(value);
}

std::string on_to(std::string_view value, CommandLine& line) {
    line.options.export_to = parse_run_point(value);
    return line.options.export_to
               ? ""
               : "--to needs a pass (800) or a time (65s, 1:05), not " + quoted(value);
}

// A GIF's loop count is stored as the repeats after the first play, 16 bits.
constexpr std::uint64_t MOST_GIF_PLAYS = 65536;

std::string on_loop_count(std::string_view value, CommandLine& line) {
    const auto plays = parse_count(value);
    if (!plays || *plays > MOST_GIF_PLAYS) {
        return "--loop-count needs a number from 0 (for ever) to 65536, not " + quoted(value);
    }
    line.options.loop_count = static_cast<std::uint32_t>(*plays);
    return "";
}

// Ten minutes of a still picture is more than anyone shares; a GIF frame's delay
// ends at 655 s.
constexpr std::uint64_t LONGEST_HOLD_MS = 600000;

std::string on_hold(std::string_view value, CommandLine& line) {
    line.options.hold_ms = parse_milliseconds(value);
    if (!line.options.hold_ms || *line.options.hold_ms > LONGEST_HOLD_MS) {
        return "--hold needs seconds from 0 to 600, not " + quoted(value);
    }
    return "";
}

std::string on_quality(std::string_view value, CommandLine& line) {
    const auto quality = parse_count(value);
    if (!quality || *quality > WORST_VIDEO_QUALITY) {
        return "--quality needs a number from 0 (best) to 51 (smallest), not " + quoted(value);
    }
    line.options.quality = static_cast<std::int32_t>(*quality);
    return "";
}

std::string on_duration(std::string_view value, CommandLine& line) {
    line.options.duration_ms = parse_milliseconds(value);
    if (!line.options.duration_ms || *line.options.duration_ms == 0 ||
        *line.options.duration_ms > std::uint64_t{1000000} * 1000) {
        return "--duration needs seconds from 0.001 to 1000000, not " + quoted(value);
    }
    return "";
}

std::string on_record(std::string_view value, CommandLine& line) {
    return store_file_name("--record", value, line.options.record_path);
}

std::string on_force(std::string_view /*value*/, CommandLine& line) {
    line.options.force = true;
    return "";
}

std::string on_decode(std::string_view /*value*/, CommandLine& line) {
    line.options.decode = true;
    return "";
}

std::string on_json(std::string_view /*value*/, CommandLine& line) {
    line.options.json = true;
    return "";
}

std::string on_window(std::string_view value, CommandLine& line) {
    return parse_window_size(value, line.options.host)
               ? ""
               : "--window needs WIDTHxHEIGHT from 640x480 to 16384x16384, not " + quoted(value);
}

std::string on_fullscreen(std::string_view /*value*/, CommandLine& line) {
    line.options.host.fullscreen = true;
    return "";
}

std::string on_filter(std::string_view value, CommandLine& line) {
    if (value == "sharp" || value == "nearest") {
        line.options.host.filter = value == "sharp" ? ScaleFilter::sharp : ScaleFilter::nearest;
        return "";
    }
    return "--filter needs sharp or nearest, not " + quoted(value);
}

std::string on_speed(std::string_view value, CommandLine& line) {
    return parse_speed(value, line.options.host)
               ? ""
               : "--speed needs max or a number from 1 to 1000000, not " + quoted(value);
}

std::string on_volume(std::string_view value, CommandLine& line) {
    const auto volume = parse_count(value);
    if (!volume || *volume > 100) {
        return "--volume needs a number from 0 to 100, not " + quoted(value);
    }
    line.options.host.volume_percent = static_cast<std::int32_t>(*volume);
    return "";
}

std::string on_mute(std::string_view /*value*/, CommandLine& line) {
    line.options.host.mute = true;
    return "";
}

// The first of --help and --version wins.
std::string on_help(std::string_view /*value*/, CommandLine& line) {
    if (line.action == CommandAction::run) {
        line.action = CommandAction::help;
    }
    return "";
}

std::string on_version(std::string_view /*value*/, CommandLine& line) {
    if (line.action == CommandAction::run) {
        line.action = CommandAction::version;
    }
    return "";
}

constexpr std::array OPTIONS = {
    Option{"--headless", "", "no window and no sound; live input only from --input", on_headless},
    Option{"--no-mouse", "", "act as if no mouse driver were installed", on_no_mouse},
    Option{"--seed", "N", "seed of auto-draw's random walk (taken to 16 bits); default: the clock",
           on_seed},
    Option{"--input", "FILE", "scripted live keys and mouse (see README: Input scripts)", on_input},
    Option{"--max-events", "N", "end the run when the event source is asked for event N+1",
           on_max_events},
    Option{"--passes", "N", "end the run right after tracking pass N (the trace's line N)",
           on_passes},
    Option{"--dump-frame", "FILE", "at the end, write the 16,384-byte frame buffer image",
           on_dump_frame},
    Option{"--png", "FILE", "at the end, write the 640 x 200 picture as PNG", on_png},
    Option{"--trace", "FILE", "write one line per tracking pass (see README: Trace)", on_trace},
    Option{"--record", "FILE", "record the session as a replay (see README: Making replays)",
           on_record},
    Option{"--force", "", "with --record, replace FILE if it exists", on_force},
    Option{"--decode", "", "print REPLAY as a listing of its events, one a line, and exit",
           on_decode},
    Option{"--json", "", "with --decode, the listing as JSON lines", on_json},
    Option{"--export", "FILE",
           "render the run headless to .gif, .mp4, .webm, .wav, .png or frames/%05d.png (see "
           "README: Export)",
           on_export},
    Option{"--export-size", "WxH",
           "export picture size, 160x120 to 8192x8192; default: GIF 640x480, video and frames "
           "1280x960, PNG 3200x2400",
           on_export_size},
    Option{"--from", "WHEN", "export from this pass (700) or time of output (58s, 1:05) on",
           on_from},
    Option{"--to", "WHEN", "export up to this pass (800) or time of output (65s, 1:05)", on_to},
    Option{"--duration", "SECONDS", "end the export after SECONDS of output at the --speed pace",
           on_duration},
    Option{"--hold", "SECONDS", "keep the export's last picture SECONDS longer, in silence",
           on_hold},
    Option{"--loop-count", "N", "a GIF plays N times; default: 0, for ever", on_loop_count},
    Option{"--quality", "N", "video quality, 0 (best, largest) to 51 (smallest); default: 28",
           on_quality},
    Option{"--window", "WxH",
           "window size in points, strip included, 640x480 to 16384x16384; default: 3/4 of "
           "screen height",
           on_window},
    Option{"--fullscreen", "", "start in fullscreen (Alt+Enter toggles)", on_fullscreen},
    Option{"--start-at", "N", "open the window paused, showing the picture after N passes",
           on_start_at},
    Option{"--loop", "", "when the run ends, play it again from the start", on_loop},
    Option{"--exit-at-end", "", "close the window when the run ends, not keep the picture",
           on_exit_at_end},
    Option{"--filter", "NAME",
           "scaling of window and export: sharp (crisp, smooth final step; the default) or "
           "nearest",
           on_filter},
    Option{"--speed", "N", "tracking passes per second, or max; default: 12", on_speed},
    Option{"--volume", "N", "tone volume 0-100; default: 30", on_volume},
    Option{"--mute", "", "no sound", on_mute},
    Option{"--help", "", "print this help and exit", on_help, "-h"},
    Option{"--version", "", "print the version and licence and exit", on_version, "-V"},
};

// A row without its handler would store nothing; the build refuses it.
constexpr bool every_option_has_a_handler() {
    return std::all_of(OPTIONS.begin(), OPTIONS.end(),
                       [](const Option& option) { return option.handler != nullptr; });
}
static_assert(every_option_has_a_handler());

const Option* find_option(std::string_view name) {
    const auto found = std::find_if(OPTIONS.begin(), OPTIONS.end(), [name](const Option& option) {
        return option.name == name || (!option.short_name.empty() && option.short_name == name);
    });
    return found == OPTIONS.end() ? nullptr : &*found;
}

// Options that set up the window or play a run more than once: an export
// renders one run headless, so they would do nothing there.
std::string_view window_option(const RunOptions& options) {
    const HostSettings& host = options.host;
    return host.loop           ? "--loop"
           : host.exit_at_end  ? "--exit-at-end"
           : host.fullscreen   ? "--fullscreen"
           : host.window_width ? "--window"
                               : "";
}

// An export option given without --export, or the first of them.
std::string_view export_option(const RunOptions& options) {
    return options.export_width != 0 ? "--export-size"
           : options.duration_ms     ? "--duration"
           : options.export_from     ? "--from"
           : options.export_to       ? "--to"
           : options.hold_ms         ? "--hold"
           : options.loop_count      ? "--loop-count"
           : options.quality         ? "--quality"
                                     : "";
}

std::string bytes_text(std::uint64_t bytes) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text.data();
}

// What the export options mean together and with the format; empty when they
// agree.
std::string export_error(const RunOptions& options) {
    const ExportFormat format = export_format_for(options.export_path);
    if (options.export_width != 0 && !export_has_picture(format)) {
        return "--export-size needs an export with a picture (.gif, .mp4, .webm or .png)";
    }
    if (options.host.passes_per_second == PACE_MAX) {
        return "--export needs a pace: --speed N, not max";
    }
    if (const std::string_view option = window_option(options); !option.empty()) {
        return std::string(option) + " is for the window; an export renders one run headless";
    }
    if (options.loop_count && format != ExportFormat::gif) {
        return "--loop-count goes with a .gif export";
    }
    if (options.quality && !export_is_video(format)) {
        return "--quality goes with a .mp4 or .webm export";
    }
    if (options.hold_ms && format != ExportFormat::gif && !export_is_video(format)) {
        return "--hold goes with a .gif, .mp4 or .webm export";
    }
    const ExportClip clip = export_clip(options, options.host.passes_per_second);
    if (clip.last && *clip.last < clip.first) {
        return "the export would begin at pass " + std::to_string(clip.first) +
               " and end before it, at pass " + std::to_string(*clip.last) +
               " (--from, --to, --duration, --passes)";
    }
    const ExportSize size{options.export_width, options.export_height};
    if (const std::uint64_t bytes = export_memory_bytes(format, size);
        bytes > MOST_EXPORT_MEMORY_BYTES) {
        return "--export-size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
               " would take about " + bytes_text(bytes) + " of memory for this export (at most " +
               bytes_text(MOST_EXPORT_MEMORY_BYTES) + "): choose a smaller size";
    }
    return "";
}

// What the options mean together; empty when they agree.
std::string combination_error(const RunOptions& options) {
    if (options.export_path.empty()) {
        if (const std::string_view option = export_option(options); !option.empty()) {
            return std::string(option) + " needs --export";
        }
    } else if (std::string error = export_error(options); !error.empty()) {
        return error;
    }
    if (options.start_at && (options.headless || !options.export_path.empty())) {
        return "--start-at opens the window paused; headless, --passes N ends a run after pass N";
    }
    if (options.json && !options.decode) {
        return "--json goes with --decode";
    }
    if (options.force && options.record_path.empty()) {
        return "--force goes with --record";
    }
    if (options.decode && !options.has_replay) {
        return "--decode needs a replay file";
    }
    return "";
}

// --decode only lists the replay: any option of a run would be ignored, which
// the person who gave it would not expect.
std::string decode_error(const RunOptions& options, std::span<const std::string_view> given) {
    constexpr std::array<std::string_view, 4> LISTING_OPTIONS = {"--decode", "--json", "--help",
                                                                 "--version"};
    if (!options.decode) {
        return "";
    }
    for (const std::string_view name : given) {
        if (std::find(LISTING_OPTIONS.begin(), LISTING_OPTIONS.end(), name) ==
            LISTING_OPTIONS.end()) {
            return "--decode and " + std::string(name) + " do not go together";
        }
    }
    return "";
}

CommandLine usage_error(std::string message) {
    CommandLine line;
    line.action = CommandAction::usage_error;
    line.error = std::move(message);
    return line;
}

}  // namespace

std::span<const Option> option_table() { return OPTIONS; }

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
    std::string error = combination_error(line.options);
    if (error.empty()) {
        error = decode_error(line.options, given);
    }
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
        "Plays a replay file of line-art drawing: the recorded keys and mouse actions\n"
        "draw, scroll and sound again, exact to the pixel and the tone. --record makes\n"
        "one from the keyboard and mouse; --decode lists one, event by event. Without\n"
        "a REPLAY it can play, the window opens on a start screen.\n\n";
    text += help_example_text() + "\nOptions:\n";
    for (const Option& option : OPTIONS) {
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

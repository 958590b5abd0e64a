// SPDX-License-Identifier: GPL-2.0-or-later
// The option table: each row an option's name, what its value is called, its
// line of help and the handler that stores its value into the command line.
// --help prints the rows in this order; the guide and the manual page show them.
#include <algorithm>
#include <array>

#include "app/option_values.h"
#include "app/options.h"
#include "outputs/export/export_format.h"

namespace zephyra {

namespace {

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

// An export runs headless: nothing is shown or played while it renders. Each
// --export adds a file; one run makes them all.
std::string on_export(std::string_view value, CommandLine& line) {
    if (export_format_for(value) == ExportFormat::none) {
        return "--export needs a file name ending in .gif, .webp, .mp4, .webm, .wav or .png "
               "(frames: a name with %05d), not " +
               quoted(value);
    }
    line.options.export_paths.emplace_back(value);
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

std::string on_from(std::string_view value, CommandLine& line) {
    line.options.export_from = parse_run_point(value);
    return line.options.export_from
               ? ""
               : "--from needs a pass (700), a time (58s, 1:05) or a chapter (ch3), not " +
                     quoted(value);
}

std::string on_to(std::string_view value, CommandLine& line) {
    line.options.export_to = parse_run_point(value);
    return line.options.export_to
               ? ""
               : "--to needs a pass (800), a time (65s, 1:05) or a chapter (ch3), not " +
                     quoted(value);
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

std::string on_crop(std::string_view value, CommandLine& line) {
    if (value == "auto") {
        line.options.crop = ExportCrop{std::nullopt, true};
        return "";
    }
    const auto box = parse_picture_box(value);
    if (!box) {
        return "--crop needs auto or X,Y,W,H within the 640 x 200 picture, at least " +
               std::to_string(MIN_CROP_WIDTH) + " x " + std::to_string(MIN_CROP_HEIGHT) + ", not " +
               quoted(value);
    }
    line.options.crop = ExportCrop{box, false};
    return "";
}

std::string on_colours(std::string_view value, CommandLine& line) {
    line.options.colours = parse_export_colours(value);
    return line.options.colours
               ? ""
               : "--colours needs FG,BG, each a colour's name or #RRGGBB (FG also replay, BG "
                 "also transparent), not " +
                     quoted(value);
}

std::string on_idle_limit(std::string_view value, CommandLine& line) {
    line.options.idle_limit_ms = parse_milliseconds(value);
    if (!line.options.idle_limit_ms || *line.options.idle_limit_ms == 0) {
        return "--idle-limit needs seconds from 0.001 to 1000000, not " + quoted(value);
    }
    return "";
}

// Video stops at 60 frames a second (export_timeline.h).
constexpr std::uint64_t MOST_FRAMES_PER_SECOND = 60;

std::string on_fps(std::string_view value, CommandLine& line) {
    const auto fps = parse_count(value);
    if (!fps || *fps < 1 || *fps > MOST_FRAMES_PER_SECOND) {
        return "--fps needs a number from 1 to 60, not " + quoted(value);
    }
    line.options.frames_per_second = static_cast<std::uint32_t>(*fps);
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
    line.options.host.volume_given = true;
    return "";
}

std::string on_mute(std::string_view /*value*/, CommandLine& line) {
    line.options.host.mute = true;
    return "";
}

std::string on_gallery(std::string_view value, CommandLine& line) {
    if (value.empty()) {
        return "--gallery needs a folder";
    }
    line.gallery.dir = value;
    return "";
}

std::string on_title(std::string_view value, CommandLine& line) {
    line.gallery.title = value;
    return "";
}

std::string on_downloads(std::string_view value, CommandLine& line) {
    const auto downloads = parse_downloads(value);
    if (!downloads) {
        return "--downloads needs none or a list of replay, gif, webp, mp4 and webm, not " +
               quoted(value);
    }
    line.gallery.downloads = *downloads;
    return "";
}

// More renders at once than this only wait for each other's memory.
constexpr std::uint64_t MOST_JOBS = 256;

std::string on_jobs(std::string_view value, CommandLine& line) {
    const auto jobs = parse_count(value);
    if (!jobs || *jobs < 1 || *jobs > MOST_JOBS) {
        return "--jobs needs a number from 1 to 256, not " + quoted(value);
    }
    line.gallery.jobs = static_cast<unsigned>(*jobs);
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
    Option{
        "--seed", "N",
        "seed of auto-draw's random walk (taken to 16 bits); default: the clock (a gallery's: 1)",
        on_seed},
    Option{"--input", "FILE", "scripted live keys and mouse (see the guide: Input scripts)",
           on_input},
    Option{"--max-events", "N", "end the run when the event source is asked for event N+1",
           on_max_events},
    Option{"--passes", "N", "end the run right after tracking pass N (the trace's line N)",
           on_passes},
    Option{"--dump-frame", "FILE", "at the end, write the 16,384-byte frame buffer image",
           on_dump_frame},
    Option{"--png", "FILE", "at the end, write the 640 x 200 picture as PNG", on_png},
    Option{"--trace", "FILE", "write one line per tracking pass (see the guide: Trace)", on_trace},
    Option{"--record", "FILE", "record the session as a replay (see the guide: Making replays)",
           on_record},
    Option{"--force", "",
           "with --record, replace FILE if it exists; with --gallery, write into a DIR that holds "
           "other files",
           on_force},
    Option{"--decode", "", "print REPLAY as a listing of its events, one a line, and exit",
           on_decode},
    Option{"--json", "", "with --decode, the listing as JSON lines", on_json},
    Option{"--export", "FILE",
           "render the run headless to .gif, .webp, .mp4, .webm, .wav, .png or frames/%05d.png; "
           "again for more files from one run (see the guide: Export)",
           on_export},
    Option{"--export-size", "WxH",
           "export picture size, 160x120 to 8192x8192; default: GIF and WebP 640x480, video and "
           "frames 1280x960, PNG 3200x2400",
           on_export_size},
    Option{"--crop", "X,Y,W,H",
           "export at least this part of the 640 x 200 picture, filling the export's shape; "
           "auto: all the clip draws",
           on_crop},
    Option{"--colours", "FG,BG",
           "export colours, each a palette name or #RRGGBB; FG replay: the replay's, BG "
           "transparent (GIF, WebP, PNG); default: replay,black",
           on_colours},
    Option{"--from", "WHEN",
           "export from this pass (700), time of output (58s, 1:05) or chapter's start (ch3) on",
           on_from},
    Option{"--to", "WHEN",
           "export up to this pass (800), time of output (65s, 1:05) or chapter's end (ch3)",
           on_to},
    Option{"--duration", "SECONDS", "end the export after SECONDS of output at the --speed pace",
           on_duration},
    Option{"--hold", "SECONDS", "keep the export's last picture SECONDS longer, in silence",
           on_hold},
    Option{"--idle-limit", "SECONDS",
           "show an unchanging picture and tone for at most SECONDS of the export", on_idle_limit},
    Option{"--fps", "N", "at most N frames a second in a GIF, WebP or video (1-60)", on_fps},
    Option{"--loop-count", "N", "a GIF or WebP plays N times; default: 0, for ever", on_loop_count},
    Option{"--quality", "N", "video quality, 0 (best, largest) to 51 (smallest); default: 28",
           on_quality},
    Option{"--gallery", "DIR",
           "write a web site of every REPLAY named (an index, a page each with the player) into "
           "DIR (see the guide: Gallery)",
           on_gallery},
    Option{"--title", "TEXT", "the gallery's title; default: Replays", on_title},
    Option{"--downloads", "LIST",
           "a gallery page's downloads: none, or some of replay, gif, webp, mp4, webm, comma "
           "between; default: replay,gif,mp4",
           on_downloads},
    Option{"--jobs", "N", "a gallery renders N replays at once; default: the processor's cores",
           on_jobs},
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

}  // namespace

std::span<const Option> option_table() { return OPTIONS; }

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/option_checks.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "outputs/export/export_format.h"
#include "outputs/export/export_timeline.h"

namespace zephyra {

namespace {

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
    return options.export_width != 0                    ? "--export-size"
           : options.duration_ms                        ? "--duration"
           : options.export_from                        ? "--from"
           : options.export_to                          ? "--to"
           : options.hold_ms                            ? "--hold"
           : options.loop_count                         ? "--loop-count"
           : options.quality                            ? "--quality"
           : options.crop.box || options.crop.automatic ? "--crop"
           : options.colours                            ? "--colours"
           : options.idle_limit_ms                      ? "--idle-limit"
           : options.frames_per_second                  ? "--fps"
                                                        : "";
}

bool is_animation(ExportFormat format) {
    return format == ExportFormat::gif || format == ExportFormat::webp;
}

bool has_sound(ExportFormat format) {
    return export_is_video(format) || format == ExportFormat::wav;
}

bool may_be_clear(ExportFormat format) {
    return is_animation(format) || format == ExportFormat::png || format == ExportFormat::frames;
}

// An export option and the files it is for: given, it needs one of them among
// the exports (another file ignores it).
struct ExportUse {
    bool given;
    bool (*applies)(ExportFormat format);
    const char* error;
};

// The first export option that none of the exports uses, as a message.
std::string unused_export_option(const RunOptions& options) {
    const HostSettings& host = options.host;
    const std::array uses = {
        ExportUse{options.export_width != 0 || options.crop.box || options.crop.automatic ||
                      (options.colours && !options.colours->transparent),
                  export_has_picture,
                  "--export-size, --crop and --colours go with an export with a picture (.gif, "
                  ".webp, .mp4, .webm or .png)"},
        ExportUse{options.colours && options.colours->transparent, may_be_clear,
                  "--colours with a transparent background goes with a .gif, .webp or .png export"},
        ExportUse{options.loop_count.has_value(), is_animation,
                  "--loop-count goes with a .gif or .webp export"},
        ExportUse{options.quality.has_value(), export_is_video,
                  "--quality goes with a .mp4 or .webm export"},
        ExportUse{
            options.frames_per_second.has_value(),
            [](ExportFormat format) { return is_animation(format) || export_is_video(format); },
            "--fps goes with a .gif, .webp, .mp4 or .webm export"},
        ExportUse{options.hold_ms.has_value(),
                  [](ExportFormat format) { return is_animation(format) || has_sound(format); },
                  "--hold goes with a .gif, .webp, .mp4, .webm or .wav export"},
        ExportUse{options.idle_limit_ms.has_value(),
                  [](ExportFormat format) { return format != ExportFormat::png; },
                  "--idle-limit goes with an export that plays (not a single .png)"},
        ExportUse{host.mute || host.volume_percent != DEFAULT_VOLUME_PERCENT, has_sound,
                  "--volume and --mute go with an export with sound (.mp4, .webm or .wav)"},
    };
    for (const ExportUse& use : uses) {
        if (use.given && std::none_of(options.export_paths.begin(), options.export_paths.end(),
                                      [&use](const std::string& path) {
                                          return use.applies(export_format_for(path));
                                      })) {
            return use.error;
        }
    }
    return "";
}

std::string bytes_text(std::uint64_t bytes) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text.data();
}

// The first export whose size would take too much memory, as a message.
std::string memory_error(const RunOptions& options) {
    const ExportSize size{options.export_width, options.export_height};
    for (const std::string& path : options.export_paths) {
        const std::uint64_t bytes = export_memory_bytes(export_format_for(path), size);
        if (bytes > MOST_EXPORT_MEMORY_BYTES) {
            return "--export-size " + std::to_string(size.width) + "x" +
                   std::to_string(size.height) + " would take about " + bytes_text(bytes) +
                   " of memory for " + path + " (at most " + bytes_text(MOST_EXPORT_MEMORY_BYTES) +
                   "): choose a smaller size";
        }
    }
    return "";
}

// What the export options mean together and with the files; empty when they
// agree.
std::string export_error(const RunOptions& options) {
    if (options.host.passes_per_second == PACE_MAX) {
        return "--export needs a pace: --speed N, not max";
    }
    if (const std::string_view option = window_option(options); !option.empty()) {
        return std::string(option) + " is for the window; an export renders one run headless";
    }
    if (std::string error = unused_export_option(options); !error.empty()) {
        return error;
    }
    if (std::string error = clip_error(options); !error.empty()) {
        return error;
    }
    return memory_error(options);
}

// What the options mean together; empty when they agree.
std::string combination_error(const RunOptions& options) {
    if (options.export_paths.empty()) {
        if (const std::string_view option = export_option(options); !option.empty()) {
            return std::string(option) + " needs --export";
        }
    } else if (std::string error = export_error(options); !error.empty()) {
        return error;
    }
    if (options.start_at && (options.headless || !options.export_paths.empty())) {
        return "--start-at opens the window paused; headless, --passes N ends a run after pass N";
    }
    if (options.json && !options.decode) {
        return "--json goes with --decode";
    }
    if (options.force && options.record_path.empty()) {
        return "--force goes with --record or --gallery";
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

}  // namespace

bool clip_names_a_chapter(const RunOptions& options) {
    return (options.export_from && options.export_from->is_chapter) ||
           (options.export_to && options.export_to->is_chapter);
}

std::string clip_error(const RunOptions& options) {
    if (clip_names_a_chapter(options)) {
        const std::optional<RunPoint>& from = options.export_from;
        const std::optional<RunPoint>& to = options.export_to;
        if (from && to && from->is_chapter && to->is_chapter && to->value < from->value) {
            return "the export would begin at chapter " + std::to_string(from->value) +
                   " and end before it, with chapter " + std::to_string(to->value) +
                   " (--from, --to)";
        }
        return "";
    }
    const ExportClip clip = export_clip(options, options.host.passes_per_second);
    if (clip.last && *clip.last < clip.first) {
        return "the export would begin at pass " + std::to_string(clip.first) +
               " and end before it, at pass " + std::to_string(*clip.last) +
               " (--from, --to, --duration, --passes)";
    }
    return "";
}

std::string command_line_error(const RunOptions& options, std::span<const std::string_view> given) {
    constexpr std::array<std::string_view, 3> GALLERY_OPTIONS = {"--title", "--downloads",
                                                                 "--jobs"};
    for (const std::string_view name : given) {
        if (std::find(GALLERY_OPTIONS.begin(), GALLERY_OPTIONS.end(), name) !=
            GALLERY_OPTIONS.end()) {
            return std::string(name) + " goes with --gallery";
        }
    }
    std::string error = combination_error(options);
    return error.empty() ? decode_error(options, given) : error;
}

std::string gallery_command_error(const GalleryRequest& gallery,
                                  std::span<const std::string_view> given) {
    constexpr std::array<std::string_view, 8> GALLERY_OPTIONS = {
        "--gallery", "--title", "--downloads", "--jobs",
        "--seed",    "--force", "--help",      "--version"};
    for (const std::string_view name : given) {
        if (std::find(GALLERY_OPTIONS.begin(), GALLERY_OPTIONS.end(), name) ==
            GALLERY_OPTIONS.end()) {
            return "--gallery and " + std::string(name) + " do not go together";
        }
    }
    return gallery.replays.empty() ? "--gallery needs one or more replay files" : "";
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_provenance.h"

#include <array>
#include <cstdio>

#include "shared/printable.h"

namespace zephyra {

namespace {

// The version comes from the build (the project version in CMakeLists.txt).
constexpr std::string_view VERSION = ZEPHYRA_VERSION;

bool is_animation(ExportFormat format) {
    return format == ExportFormat::gif || format == ExportFormat::webp;
}

bool has_sound(ExportFormat format) {
    return export_is_video(format) || format == ExportFormat::wav;
}

// Milliseconds as the command line takes seconds: 2, 2.5, 0.125.
std::string seconds_text(std::uint64_t milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    if (const std::uint64_t rest = milliseconds % 1000; rest != 0) {
        std::array<char, 8> decimals{};
        std::snprintf(decimals.data(), decimals.size(), ".%03u", static_cast<unsigned>(rest));
        std::string fraction = decimals.data();
        while (fraction.back() == '0') {
            fraction.pop_back();
        }
        text += fraction;
    }
    return text;
}

std::string colour_text(Rgb colour) {
    std::array<char, 8> text{};
    // Upper-case hex, e.g. "#FFA000"; the 8-byte buffer holds the 7 characters and the terminator.
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X", colour.r, colour.g, colour.b);
    return text.data();
}

// A name as a shell reads it: as it is when it is plain, else in single quotes.
std::string shell_word(const std::string& name) {
    // A name made only of these characters stays bare; an empty name falls through and is quoted
    // as ''.
    if (!name.empty() &&
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789._-+/,:=@%") == std::string::npos) {
        return name;
    }
    if (shown_name(name) != name) {
        return quoted_name(name);  // $'...', which spells out control bytes
    }
    // Inside single quotes only a quote needs care; it becomes '\'', so it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : name) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

void add(std::string& options, const std::string& option) {
    options += (options.empty() ? "" : " ") + option;
}

// Only options that differ from the defaults are added. The clip's end (--to or --max-events) is
// added only when the whole clip is being remade, not for a single sequence picture.
std::string run_options(const ExportRequest& request, const ClipHeld& held, bool whole_clip) {
    std::string options;
    if (request.seed) {
        add(options, "--seed " + std::to_string(*request.seed));
    }
    if (request.no_mouse) {
        add(options, "--no-mouse");
    }
    if (!request.input_name.empty()) {
        add(options, "--input " + shell_word(request.input_name));
    }
    if (request.passes_per_second != DEFAULT_PASSES_PER_SECOND) {
        add(options, "--speed " + std::to_string(request.passes_per_second));
    }
    if (held.first > 1) {
        add(options, "--from " + std::to_string(held.first));
    }
    if (whole_clip && held.end == ClipEnd::cut) {
        add(options, "--to " + std::to_string(held.last));
    } else if (whole_clip && held.end == ClipEnd::event_limit && request.event_limit) {
        add(options, "--max-events " + std::to_string(*request.event_limit));
    }
    return options;
}

void add_picture_options(std::string& options, const ExportRequest& request, ExportFormat format,
                         ExportSize size, const std::optional<PictureBox>& crop) {
    const ExportSize own = default_export_size(format);
    // A size equal to the format's own default needs no --export-size.
    if (size.width != own.width || size.height != own.height) {
        add(options,
            "--export-size " + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
    if (request.filter == ScaleFilter::nearest) {
        add(options, "--filter nearest");
    }
    if (crop) {
        add(options, "--crop " + std::to_string(crop->x) + "," + std::to_string(crop->y) + "," +
                         std::to_string(crop->w) + "," + std::to_string(crop->h));
    }
    if (const auto& colours = request.colours) {
        add(options,
            "--colours " +
                (colours->foreground ? colour_text(*colours->foreground) : std::string("replay")) +
                "," +
                (colours->transparent ? std::string("transparent")
                                      : colour_text(colours->background)));
    }
}

void add_time_options(std::string& options, const ExportRequest& request, ExportFormat format) {
    if (request.idle_limit_ms) {
        add(options, "--idle-limit " + seconds_text(*request.idle_limit_ms));
    }
    // Each time option is given only for the formats that read it: --fps for animations and
    // videos, --hold for animations and sound, --loop-count for animations.
    if (request.frames_per_second && (is_animation(format) || export_is_video(format))) {
        add(options, "--fps " + std::to_string(*request.frames_per_second));
    }
    if (request.hold_ms > 0 && (is_animation(format) || has_sound(format))) {
        add(options, "--hold " + seconds_text(request.hold_ms));
    }
    if (request.loop_count && is_animation(format)) {
        add(options, "--loop-count " + std::to_string(*request.loop_count));
    }
}

void add_coding_options(std::string& options, const ExportRequest& request, ExportFormat format) {
    if (request.quality && export_is_video(format)) {
        add(options, "--quality " + std::to_string(*request.quality));
    }
    // --mute makes the volume irrelevant, so only one of the two is added.
    if (request.mute && has_sound(format)) {
        add(options, "--mute");
    } else if (request.volume_percent != DEFAULT_VOLUME_PERCENT && has_sound(format)) {
        add(options, "--volume " + std::to_string(request.volume_percent));
    }
}

std::string command(const ExportRequest& request, std::string options) {
    // The replay name comes last, after all options.
    add(options,
        request.replay_name.empty() ? std::string("(no replay)") : shell_word(request.replay_name));
    return "zephyra " + options;
}

std::string where_from(const ExportRequest& request) {
    std::string text = request.replay_name.empty() ? std::string("no replay")
                                                   : "replay " + shown_name(request.replay_name);
    if (request.seed) {
        text += ", seed " + std::to_string(*request.seed);
    }
    const std::uint32_t pace = request.passes_per_second;
    return text + ", " + std::to_string(pace) + (pace == 1 ? " pass a second" : " passes a second");
}

}  // namespace

std::string software_text() { return "Zephyra " + std::string(VERSION); }

std::string provenance_summary(const ExportRequest& request, const ClipHeld& held) {
    // A single pass reads "pass 5", a range "passes 1 to 400".
    std::string text = where_from(request) + ", " +
                       (held.first == held.last ? "pass " + std::to_string(held.first)
                                                : "passes " + std::to_string(held.first) + " to " +
                                                      std::to_string(held.last));
    if (held.end == ClipEnd::run_end) {
        text += ", to the run's end";
    } else if (held.end == ClipEnd::event_limit && request.event_limit) {
        text += ", to the event limit " + std::to_string(*request.event_limit);
    }
    return text;
}

std::string remaking_options(const ExportRequest& request, const ClipHeld& held,
                             ExportFormat format, ExportSize size,
                             const std::optional<PictureBox>& crop) {
    // The options come in order: the run, the picture (for formats with one), the time and the
    // coding.
    std::string options = run_options(request, held, true);
    if (export_has_picture(format)) {
        add_picture_options(options, request, format, size, crop);
    }
    add_time_options(options, request, format);
    add_coding_options(options, request, format);
    return options;
}

std::string file_comment(const ExportRequest& request, const ClipHeld& held, ExportFormat format,
                         ExportSize size, const std::optional<PictureBox>& crop) {
    // The three parts are joined with "; ": where the file comes from, the command that remakes it
    // and the software.
    return provenance_summary(request, held) + "; " +
           command(request, remaking_options(request, held, format, size, crop)) + "; " +
           software_text();
}

std::string picture_comment(const ExportRequest& request, std::uint64_t pass, bool run_end,
                            ExportSize size, const std::optional<PictureBox>& crop) {
    // The clip runs from the request's first pass to this picture's pass; with whole_clip false,
    // no --to is added, and the size is compared with a sequence's default.
    const ClipHeld from{request.clip.first, pass, ClipEnd::cut};
    std::string options = run_options(request, from, false);
    add_picture_options(options, request, ExportFormat::frames, size, crop);
    // --idle-limit is the only time option a single picture keeps.
    if (request.idle_limit_ms) {
        add(options, "--idle-limit " + seconds_text(*request.idle_limit_ms));
    }
    const std::string picture =
        run_end ? "the picture at the run's end, after pass " : "the picture after pass ";
    return where_from(request) + ", " + picture + std::to_string(pass) + "; " +
           command(request, options) + "; " + software_text();
}

}  // namespace zephyra

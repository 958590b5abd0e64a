// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/run_export.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "host/host_settings.h"
#include "host/run_hook.h"
#include "outputs/export/export_format.h"
#include "outputs/export/export_progress.h"
#include "outputs/export/export_timeline.h"
#include "outputs/export/gif_file.h"
#include "outputs/export/media_writer.h"
#include "outputs/export/terminal.h"
#include "outputs/output_file.h"
#include "outputs/png_file.h"
#include "platform/adapter_memory.h"
#include "platform/event_requests.h"
#include "platform/palette.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "shared/program_state.h"
#include "shell/checkpoints.h"
#include "view/sharp_scale.h"
#include "view/tone_synth.h"

namespace zephyra {

namespace {

using Clock = std::chrono::steady_clock;

// The bar is redrawn at most this often; more would only cost time.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);
constexpr std::size_t MOST_GIF_COLOURS = 16;

// A picture as the run showed it: the adapter's memory and the colour selected
// for its lit pixels.
struct Picture {
    std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> memory{};
    int colour = -1;
};

// The export of the current run. Made when the run opens it, dropped when the
// file is complete or abandoned.
struct ExportRun {
    ExportFormat format = ExportFormat::none;
    std::string path;  // as the command line names it
    OutputFile output;
    std::uint32_t passes_per_second = DEFAULT_PASSES_PER_SECOND;
    std::uint32_t passes_per_frame = 1;
    // The run's end as far as it is known, for the progress bar: the pass after
    // which it ends, the event request at which it ends. `bounded` is set when
    // something ends the run besides the replay (auto-draw's own end is then not
    // needed).
    std::optional<std::uint64_t> last_pass;
    std::optional<std::uint64_t> event_limit;
    bool bounded = false;

    std::uint64_t passes = 0;  // passes seen
    Picture after_pass;        // the picture after the latest of them
    bool closing = false;      // the file ends with a stretch for the final picture

    SharpScale scale;
    std::vector<std::uint8_t> gif_levels;  // the GIF palette's coverage levels
    std::array<std::uint8_t, COVERAGE_FULL + 1> gif_index{};
    std::vector<std::uint8_t> coverage;  // the frame being made
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> palette;

    bool with_sound = false;  // the file carries the tone
    bool sounding = false;    // the speaker as the run has it now
    std::uint16_t divisor = 0;
    ToneSynth synth;
    std::vector<float> samples;

    GifWriterPtr gif;
    MediaWriterPtr media;
    std::string failure;  // why the file cannot be completed; empty while all goes well

    bool terminal = false;  // standard error shows the progress bar
    bool bar_shown = false;
    Clock::time_point started;
    Clock::time_point next_progress;
};

ExportRun current;

bool makes_frames(ExportFormat format) {
    return format == ExportFormat::gif || format == ExportFormat::mp4 ||
           format == ExportFormat::webm;
}

Picture picture_now() {
    Picture picture;
    picture.memory = adapter_memory;
    picture.colour = selected_foreground_colour();
    return picture;
}

bool same_picture(const Picture& a, const Picture& b) {
    return a.colour == b.colour && a.memory == b.memory;
}

// The first failure ends the run right after the pass (as a quit); the file
// is then abandoned at the end.
void fail(const std::string& reason) {
    if (current.failure.empty()) {
        current.failure = "cannot write '" + current.path + "': " + reason;
        set_pass_limit(current.passes);
    }
}

void add_gif_frame(const Picture& picture, std::uint64_t first_pass, std::uint64_t end_pass) {
    const Rgb foreground = foreground_rgb(picture.colour);
    current.palette.resize(current.gif_levels.size());
    for (std::size_t i = 0; i < current.gif_levels.size(); ++i) {
        current.palette[i] = coverage_colour(current.gif_levels[i], foreground);
    }
    current.indices.resize(current.coverage.size());
    std::transform(current.coverage.begin(), current.coverage.end(), current.indices.begin(),
                   [](std::uint8_t coverage) { return current.gif_index[coverage]; });
    const auto delay_cs =
        static_cast<std::uint16_t>(centiseconds_at_pass_end(end_pass, current.passes_per_second) -
                                   centiseconds_at_pass_end(first_pass, current.passes_per_second));
    std::string reason;
    if (!gif_add_frame(*current.gif, current.indices, current.palette, delay_cs, reason)) {
        fail(reason);
    }
}

void add_video_frame(const Picture& picture, std::uint64_t first_pass) {
    std::string reason;
    if (!media_add_frame(*current.media, current.coverage, foreground_rgb(picture.colour),
                         static_cast<std::int64_t>(first_pass), reason)) {
        fail(reason);
    }
}

// The frame that shows `picture` for the stretch of passes first_pass + 1 to
// end_pass.
void add_frame(const Picture& picture, std::uint64_t first_pass, std::uint64_t end_pass) {
    render_coverage(current.scale, picture.memory, current.coverage);
    if (current.format == ExportFormat::gif) {
        add_gif_frame(picture, first_pass, end_pass);
    } else {
        add_video_frame(picture, first_pass);
    }
}

// The tone for the stretch of pass `pass`, with the speaker as it stands now.
void add_sound(std::uint64_t pass) {
    const std::uint64_t samples = sample_at_pass_end(pass, current.passes_per_second) -
                                  sample_at_pass_end(pass - 1, current.passes_per_second);
    current.samples.resize(samples);
    synth_set(current.synth, current.sounding, current.divisor);
    synth_render(current.synth, current.samples);
    std::string reason;
    if (!media_add_sound(*current.media, current.samples, reason)) {
        fail(reason);
    }
}

ExportProgress progress_now() {
    ExportProgress progress;
    progress.passes = current.passes;
    progress.output_seconds = static_cast<double>(current.passes + (current.closing ? 1 : 0)) /
                              static_cast<double>(current.passes_per_second);
    progress.elapsed_seconds =
        std::chrono::duration<double>(Clock::now() - current.started).count();
    if (current.last_pass) {
        progress.done_fraction =
            static_cast<double>(current.passes) / static_cast<double>(*current.last_pass);
    }
    if (current.event_limit && *current.event_limit > 0) {
        const double events =
            static_cast<double>(event_requests()) / static_cast<double>(*current.event_limit);
        progress.done_fraction = std::max(progress.done_fraction.value_or(0.0), events);
    }
    return progress;
}

void show_progress() {
    const Clock::time_point now = Clock::now();
    if (!current.terminal || now < current.next_progress) {
        return;
    }
    current.next_progress = now + PROGRESS_INTERVAL;
    std::fprintf(stderr, "\r%s\x1b[K", progress_line(progress_now()).c_str());
    current.bar_shown = true;
}

void clear_progress() {
    if (current.bar_shown) {
        std::fputs("\r\x1b[K", stderr);
        current.bar_shown = false;
    }
}

// Auto-draw after the replay goes on until a key, which a headless run may
// never get: unless something else ends the run, the export ends a while after
// auto-draw began, and says so.
void bound_auto_draw(std::uint64_t pass) {
    if (current.bounded || state.auto_draw == 0 || state.replay_active != 0) {
        return;
    }
    current.bounded = true;
    current.last_pass = pass + AUTO_DRAW_EXPORT_SECONDS * current.passes_per_second;
    set_pass_limit(*current.last_pass);
    clear_progress();
    std::fprintf(stderr,
                 "zephyra: auto-draw goes on until a key, so the export ends after %" PRIu64
                 " s of it; --duration, --passes or --max-events choose another end\n",
                 AUTO_DRAW_EXPORT_SECONDS);
}

void export_pass(std::uint64_t pass) {
    current.passes = pass;
    if (current.failure.empty()) {
        if (current.with_sound) {
            add_sound(pass);
        }
        current.after_pass = picture_now();
        if (makes_frames(current.format) && pass % current.passes_per_frame == 0) {
            add_frame(current.after_pass, pass - current.passes_per_frame, pass);
        }
    }
    bound_auto_draw(pass);
    show_progress();
}

void note_tone(bool sounding, std::uint16_t divisor) {
    current.sounding = sounding;
    current.divisor = divisor;
}

bool write_png_picture(const Picture& picture, std::string& reason) {
    render_coverage(current.scale, picture.memory, current.coverage);
    const Rgb foreground = foreground_rgb(picture.colour);
    std::vector<std::uint8_t> rgb(current.coverage.size() * 3);
    for (std::size_t i = 0; i < current.coverage.size(); ++i) {
        const Rgb colour = coverage_colour(current.coverage[i], foreground);
        rgb[i * 3] = colour.r;
        rgb[i * 3 + 1] = colour.g;
        rgb[i * 3 + 2] = colour.b;
    }
    return write_png(current.output.file.get(), current.scale.width, current.scale.height, rgb,
                     reason);
}

// The last frame (when passes are left over from a frame's share), the closing
// stretch (when the run changed the picture after its last pass), and the end
// of the file.
void complete_file() {
    const Picture end = picture_now();
    const std::uint64_t passes = current.passes;
    const bool closing = passes == 0 || !same_picture(end, current.after_pass);
    current.closing = closing;
    if (makes_frames(current.format)) {
        const std::uint64_t left_over = passes % current.passes_per_frame;
        if (left_over != 0) {
            add_frame(current.after_pass, passes - left_over, passes);
        }
        if (closing) {
            add_frame(end, passes, passes + 1);
        }
    }
    if (current.with_sound && closing) {
        add_sound(passes + 1);
    }
    std::string reason;
    if (!current.failure.empty()) {
        return;
    }
    const bool written = current.format == ExportFormat::png ? write_png_picture(end, reason)
                         : current.gif                       ? gif_finish(*current.gif, reason)
                                                             : media_finish(*current.media, reason);
    if (!written) {
        fail(reason);
    }
}

void close_writers() {
    current.gif.reset();
    current.media.reset();
}

void abandon_export() {
    clear_progress();
    close_writers();
    discard_output(current.output);
}

bool finish_export(std::string& message) {
    if (!current.output.file) {
        return true;
    }
    if (current.failure.empty()) {
        complete_file();
    }
    close_writers();
    clear_progress();
    std::string reason;
    if (current.failure.empty() && !commit_output(current.output, reason)) {
        current.failure = "cannot write '" + current.path + "': " + reason;
    }
    if (!current.failure.empty()) {
        discard_output(current.output);
        message = current.failure;
        return false;
    }
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(current.output.path, error);
    const std::string summary = summary_line(progress_now(), current.path, error ? 0 : bytes);
    std::fprintf(stderr, "%s\n", summary.c_str());
    return true;
}

MediaSettings media_settings(const RunOptions& options) {
    MediaSettings settings;
    const bool mute = options.host.mute;
    switch (current.format) {
        case ExportFormat::mp4: settings.codecs = media_codecs(MediaContainer::mp4); break;
        case ExportFormat::webm: settings.codecs = media_codecs(MediaContainer::webm); break;
        default: settings.codecs = media_codecs(MediaContainer::wav); break;
    }
    settings.with_video = current.format != ExportFormat::wav;
    // 4:2:0 pictures have whole pairs of pixels across and down.
    settings.width = current.scale.width & ~1;
    settings.height = current.scale.height & ~1;
    settings.ticks_per_second = static_cast<std::int32_t>(current.passes_per_second);
    settings.ticks_per_frame = static_cast<std::int32_t>(current.passes_per_frame);
    settings.with_audio = !mute || current.format == ExportFormat::wav;
    settings.sample_rate_hz = EXPORT_SAMPLE_RATE_HZ;
    return settings;
}

bool start_writer(const RunOptions& options, std::string& reason) {
    std::FILE* file = current.output.file.get();
    switch (current.format) {
        case ExportFormat::gif:
            current.passes_per_frame =
                passes_per_frame(current.passes_per_second, MOST_GIF_FRAMES_PER_SECOND);
            current.gif_levels = palette_levels(current.scale, MOST_GIF_COLOURS);
            current.gif_index = nearest_level(current.gif_levels);
            current.gif = gif_open(file, current.scale.width, current.scale.height, reason);
            return current.gif != nullptr;
        case ExportFormat::mp4:
        case ExportFormat::webm:
        case ExportFormat::wav: {
            current.passes_per_frame =
                passes_per_frame(current.passes_per_second, MOST_VIDEO_FRAMES_PER_SECOND);
            const MediaSettings settings = media_settings(options);
            if (settings.with_video) {
                current.scale = plan_sharp_scale(settings.width, settings.height);
            }
            current.with_sound = settings.with_audio;
            current.media = media_open(file, settings, reason);
            return current.media != nullptr;
        }
        case ExportFormat::png:
        case ExportFormat::none: break;
    }
    return true;
}

// The run's end as the options set it: --passes, --duration (as passes at the
// run's pace) and --max-events.
void set_limits(const RunOptions& options) {
    current.last_pass = options.passes;
    if (options.duration_ms) {
        const std::uint64_t passes =
            passes_for_duration(*options.duration_ms, current.passes_per_second);
        current.last_pass = std::min(current.last_pass.value_or(passes), passes);
        set_pass_limit(*current.last_pass);
    }
    current.event_limit = options.max_events;
    current.bounded = current.last_pass.has_value() || current.event_limit.has_value();
}

void start_sound(const RunOptions& options) {
    const float swing =
        options.host.mute ? 0.0f : static_cast<float>(options.host.volume_percent) / 100.0f;
    synth_start(current.synth, EXPORT_SAMPLE_RATE_HZ, swing);
    current.sounding = speaker_sounding();
    current.divisor = speaker_divisor();
}

bool open_export(const RunOptions& options, std::string& message) {
    current = ExportRun{};
    if (options.export_path.empty()) {
        return true;
    }
    // An export plays once, from its start to its end.
    forgo_checkpoints();
    current.format = export_format_for(options.export_path);
    current.path = options.export_path;
    current.passes_per_second = options.host.passes_per_second == PACE_MAX
                                    ? DEFAULT_PASSES_PER_SECOND
                                    : options.host.passes_per_second;
    const ExportSize size = options.export_width != 0
                                ? ExportSize{options.export_width, options.export_height}
                                : default_export_size(current.format);
    if (export_has_picture(current.format)) {
        current.scale = plan_sharp_scale(size.width, size.height);
    }
    std::string reason;
    if (!create_output(current.output, options.export_path, reason) ||
        !start_writer(options, reason)) {
        message = "cannot write '" + options.export_path + "': " + reason;
        abandon_export();
        return false;
    }
    current.coverage.resize(static_cast<std::size_t>(current.scale.width) *
                            static_cast<std::size_t>(current.scale.height));
    set_limits(options);
    start_sound(options);
    add_run_observer(RunObserver{.pass_done = export_pass, .tone_changed = note_tone});
    current.terminal = standard_error_is_terminal();
    current.started = Clock::now();
    current.next_progress = current.started;
    return true;
}

constexpr RunConsumer EXPORT_OUTPUT{
    .name = "export",
    .open = open_export,
    .finish = finish_export,
    .abandon = abandon_export,
};

}  // namespace

const RunConsumer& export_output() { return EXPORT_OUTPUT; }

}  // namespace zephyra

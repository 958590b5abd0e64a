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
#include "shared/printable.h"
#include "shared/program_state.h"
#include "shell/checkpoints.h"
#include "view/picture_scale.h"
#include "view/shades.h"
#include "view/shown_picture.h"
#include "view/tone_synth.h"

namespace zephyra {

namespace {

using Clock = std::chrono::steady_clock;

// The version comes from the build (the project version in CMakeLists.txt).
constexpr std::string_view VERSION = ZEPHYRA_VERSION;

// The bar is redrawn at most this often; more would only cost time.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);
constexpr std::size_t MOST_GIF_COLOURS = 16;

// The export of the current run. Made when the run opens it, dropped when the
// file is complete or abandoned. Passes are counted as the run counts them;
// "shown" counts the clip's, from 1 at its first pass, which is where the file's
// time begins.
struct ExportRun {
    ExportFormat format = ExportFormat::none;
    std::string path;  // as the command line names it
    OutputFile output;
    std::uint32_t passes_per_second = DEFAULT_PASSES_PER_SECOND;
    std::uint32_t passes_per_frame = 1;
    // The passes shown; the last as far as it is known, for the progress bar and
    // the run's end. `bounded` is set when something ends the run besides the
    // replay (auto-draw's own end is then not needed).
    ExportClip clip;
    std::optional<std::uint64_t> event_limit;
    bool bounded = false;
    std::uint64_t hold_ms = 0;
    double held_seconds = 0.0;  // the hold as the file has it, once it is added
    std::string provenance;     // the replay, seed and pace: in the file and the summary

    std::uint64_t passes = 0;  // passes of the run seen
    ShownPicture after_pass;   // the picture after the latest pass shown (or the one before)
    bool closing = false;      // the file ends with a stretch for the final picture

    PictureScale scale;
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
    std::vector<float> tail;  // the latest samples, held back for the closing fade

    GifWriterPtr gif;
    MediaWriterPtr media;
    std::vector<std::string> frame_files;  // a sequence's pictures, written so far
    std::string failure;  // why the file cannot be completed; empty while all goes well

    bool terminal = false;  // standard error shows the progress bar
    bool bar_shown = false;
    Clock::time_point started;
    Clock::time_point next_progress;
};

ExportRun current;

bool makes_frames(ExportFormat format) {
    return format == ExportFormat::gif || export_is_video(format) || format == ExportFormat::frames;
}

// The picture an export shows: the run's, without the driver's cursor.
ShownPicture exported_picture() { return picture_now(false); }

std::uint64_t shown_passes() {
    return current.passes >= current.clip.first ? current.passes - current.clip.first + 1 : 0;
}

// The first failure ends the run right after the pass (as a quit); the file
// is then abandoned at the end.
void fail(const std::string& reason) {
    if (current.failure.empty()) {
        current.failure = "cannot write " + quoted_name(current.path) + ": " + reason;
        set_pass_limit(current.passes);
    }
}

// What made the file, as its metadata names it.
std::string software_text() { return "Zephyra " + std::string(VERSION); }

// A GIF's or a video's comment: where the run came from, and what made the file.
std::string file_comment() { return current.provenance + "; " + software_text(); }

void add_gif_frame(const ShownPicture& picture, std::uint64_t first_shown,
                   std::uint64_t end_shown) {
    const ShadeTable shades = shade_table(foreground_rgb(picture.colour));
    current.palette.resize(current.gif_levels.size());
    std::transform(current.gif_levels.begin(), current.gif_levels.end(), current.palette.begin(),
                   [&shades](std::uint8_t level) { return shades[level]; });
    current.indices.resize(current.coverage.size());
    std::transform(current.coverage.begin(), current.coverage.end(), current.indices.begin(),
                   [](std::uint8_t coverage) { return current.gif_index[coverage]; });
    const auto delay_cs = static_cast<std::uint32_t>(
        centiseconds_at_pass_end(end_shown, current.passes_per_second) -
        centiseconds_at_pass_end(first_shown, current.passes_per_second));
    std::string reason;
    if (!gif_add_frame(*current.gif, current.indices, current.palette, delay_cs, reason)) {
        fail(reason);
    }
}

void add_video_frame(const ShownPicture& picture, std::uint64_t first_shown) {
    std::string reason;
    if (!media_add_frame(*current.media, current.coverage, foreground_rgb(picture.colour),
                         static_cast<std::int64_t>(first_shown), reason)) {
        fail(reason);
    }
}

bool write_png_picture(std::FILE* file, const ShownPicture& picture, std::string& reason) {
    const std::string software = software_text();
    const std::array texts = {PngText{"Software", software},
                              PngText{"Comment", current.provenance}};
    return write_palette_png(file, current.scale.width, current.scale.height, current.coverage,
                             shade_table(foreground_rgb(picture.colour)), reason, texts);
}

// Picture `number` of a sequence, a file of its own, written whole.
void add_sequence_picture(const ShownPicture& picture, std::uint64_t number) {
    OutputFile output;
    const std::string name = frame_file_name(current.path, number);
    std::string reason;
    if (!create_output(output, name, reason) ||
        !write_png_picture(output.file.get(), picture, reason) || !commit_output(output, reason)) {
        discard_output(output);
        fail(reason);
        return;
    }
    current.frame_files.push_back(name);
}

// The frame that shows `picture` for the stretch of the clip's passes
// first_shown + 1 to end_shown.
void add_frame(const ShownPicture& picture, std::uint64_t first_shown, std::uint64_t end_shown) {
    render_coverage(current.scale, picture.memory, current.coverage);
    switch (current.format) {
        case ExportFormat::gif: add_gif_frame(picture, first_shown, end_shown); break;
        case ExportFormat::frames: add_sequence_picture(picture, end_shown); break;
        default: add_video_frame(picture, first_shown); break;
    }
}

// Samples go to the file as they come but for the last few, which the file's
// end fades out.
void send_samples(std::span<const float> samples) {
    current.tail.insert(current.tail.end(), samples.begin(), samples.end());
    const std::size_t kept = static_cast<std::size_t>(TONE_FADE_SECONDS * EXPORT_SAMPLE_RATE_HZ);
    if (current.tail.size() <= kept) {
        return;
    }
    const std::span<const float> ready(current.tail.data(), current.tail.size() - kept);
    std::string reason;
    if (!media_add_sound(*current.media, ready, reason)) {
        fail(reason);
    }
    current.tail.erase(current.tail.begin(),
                       current.tail.begin() + static_cast<std::ptrdiff_t>(ready.size()));
}

void send_faded_tail() {
    const auto count = static_cast<double>(current.tail.size());
    for (std::size_t i = 0; i < current.tail.size(); ++i) {
        current.tail[i] *= static_cast<float>((count - 1.0 - static_cast<double>(i)) / count);
    }
    std::string reason;
    if (!media_add_sound(*current.media, current.tail, reason)) {
        fail(reason);
    }
    current.tail.clear();
}

// The tone for the stretches of the clip's passes first_shown + 1 to end_shown,
// sounding or not.
void add_sound(std::uint64_t first_shown, std::uint64_t end_shown, bool sounding) {
    const std::uint64_t samples = sample_at_pass_end(end_shown, current.passes_per_second) -
                                  sample_at_pass_end(first_shown, current.passes_per_second);
    current.samples.resize(samples);
    synth_set(current.synth, sounding, current.divisor);
    synth_render(current.synth, current.samples);
    send_samples(current.samples);
}

ExportProgress progress_now() {
    ExportProgress progress;
    progress.passes = shown_passes();
    progress.output_seconds = static_cast<double>(progress.passes + (current.closing ? 1 : 0)) /
                                  static_cast<double>(current.passes_per_second) +
                              current.held_seconds;
    progress.elapsed_seconds =
        std::chrono::duration<double>(Clock::now() - current.started).count();
    if (current.clip.last) {
        progress.done_fraction =
            static_cast<double>(current.passes) / static_cast<double>(*current.clip.last);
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
// auto-draw began (or after the clip began, if that is later), and says so.
void bound_auto_draw(std::uint64_t pass) {
    if (current.bounded || state.auto_draw == 0 || state.replay_active != 0) {
        return;
    }
    current.bounded = true;
    current.clip.last = std::max(pass, current.clip.first - 1) +
                        AUTO_DRAW_EXPORT_SECONDS * current.passes_per_second;
    set_pass_limit(*current.clip.last);
    clear_progress();
    std::fprintf(stderr,
                 "zephyra: auto-draw goes on until a key, so the export ends after %" PRIu64
                 " s of it; --duration, --to, --passes or --max-events choose another end\n",
                 AUTO_DRAW_EXPORT_SECONDS);
}

void export_pass(std::uint64_t pass) {
    current.passes = pass;
    const std::uint64_t shown = shown_passes();
    if (shown > 0 && current.failure.empty()) {
        if (current.with_sound) {
            add_sound(shown - 1, shown, current.sounding);
        }
        current.after_pass = exported_picture();
        if (makes_frames(current.format) && shown % current.passes_per_frame == 0) {
            add_frame(current.after_pass, shown - current.passes_per_frame, shown);
        }
    } else if (pass + 1 == current.clip.first) {
        current.after_pass = exported_picture();  // the final picture may come after it
    }
    bound_auto_draw(pass);
    show_progress();
}

void note_tone(bool sounding, std::uint16_t divisor) {
    current.sounding = sounding;
    current.divisor = divisor;
}

std::uint32_t gif_hold_cs() { return static_cast<std::uint32_t>((current.hold_ms + 5) / 10); }

// --hold: the last picture for that much longer, in silence (GIF: the last
// frame's delay; a video: frames at its frame rate, to whole passes' stretches).
void add_hold(const ShownPicture& last, std::uint64_t end_shown) {
    if (current.hold_ms == 0) {
        return;
    }
    if (current.format == ExportFormat::gif) {
        current.held_seconds = static_cast<double>(gif_hold_cs()) / 100.0;
    }
    if (!export_is_video(current.format)) {
        return;
    }
    const std::uint64_t passes =
        std::max<std::uint64_t>(1, (current.hold_ms * current.passes_per_second + 500) / 1000);
    current.held_seconds =
        static_cast<double>(passes) / static_cast<double>(current.passes_per_second);
    render_coverage(current.scale, last.memory, current.coverage);
    for (std::uint64_t shown = end_shown; shown < end_shown + passes;
         shown += current.passes_per_frame) {
        add_video_frame(last, shown);
    }
    if (current.with_sound) {
        add_sound(end_shown, end_shown + passes, false);
    }
}

std::string nothing_shown() {
    return "the run ended after pass " + std::to_string(current.passes) +
           ", before the export's first pass, " + std::to_string(current.clip.first);
}

// The end of the file in its format, once everything is in it: the final
// picture of a PNG, a GIF's last frame (with its hold), a video's encoders
// flushed.
bool end_file(const ShownPicture& end, std::string& reason) {
    switch (current.format) {
        case ExportFormat::png:
            render_coverage(current.scale, end.memory, current.coverage);
            return write_png_picture(current.output.file.get(), end, reason);
        case ExportFormat::gif: return gif_finish(*current.gif, gif_hold_cs(), reason);
        case ExportFormat::frames:
        case ExportFormat::none: return true;
        case ExportFormat::mp4:
        case ExportFormat::webm:
        case ExportFormat::wav: break;
    }
    return media_finish(*current.media, reason);
}

// The last frame (when passes are left over from a frame's share), the closing
// stretch (when the run changed the picture after its last pass and the clip
// reaches that far), the hold, the tone's fade, and the end of the file.
void complete_file() {
    const ShownPicture end = exported_picture();
    const std::uint64_t shown = shown_passes();
    const std::uint64_t closing_pass = current.passes + 1;
    const bool changed = current.passes == 0 || !same_picture(end, current.after_pass);
    current.closing = changed && closing_pass >= current.clip.first &&
                      (!current.clip.last || closing_pass <= *current.clip.last);
    if (shown == 0 && !current.closing) {
        fail(nothing_shown());
        return;
    }
    if (makes_frames(current.format)) {
        const std::uint64_t left_over = shown % current.passes_per_frame;
        if (left_over != 0) {
            add_frame(current.after_pass, shown - left_over, shown);
        }
        if (current.closing) {
            add_frame(end, shown, shown + 1);
        }
    }
    if (current.with_sound && current.closing) {
        add_sound(shown, shown + 1, current.sounding);
    }
    add_hold(current.closing ? end : current.after_pass, shown + (current.closing ? 1 : 0));
    if (current.with_sound) {
        send_faded_tail();
    }
    std::string reason;
    if (current.failure.empty() && !end_file(end, reason)) {
        fail(reason);
    }
}

void close_writers() {
    current.gif.reset();
    current.media.reset();
}

// A sequence that cannot be completed leaves none of its pictures behind.
void remove_sequence() {
    for (const std::string& name : current.frame_files) {
        std::error_code error;
        std::filesystem::remove(name, error);
    }
    current.frame_files.clear();
}

void abandon_export() {
    clear_progress();
    close_writers();
    discard_output(current.output);
    remove_sequence();
}

std::uintmax_t bytes_written() {
    std::uintmax_t bytes = 0;
    const auto add = [&bytes](const std::string& name) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(name, error);
        bytes += error ? 0 : size;
    };
    if (current.format == ExportFormat::frames) {
        std::for_each(current.frame_files.begin(), current.frame_files.end(), add);
    } else {
        add(current.output.path);
    }
    return bytes;
}

bool finish_export(std::string& message) {
    if (!current.output.file && current.format != ExportFormat::frames) {
        return true;
    }
    if (current.failure.empty()) {
        complete_file();
    }
    close_writers();
    clear_progress();
    std::string reason;
    if (current.failure.empty() && current.output.file && !commit_output(current.output, reason)) {
        current.failure = "cannot write " + quoted_name(current.path) + ": " + reason;
    }
    if (!current.failure.empty()) {
        discard_output(current.output);
        remove_sequence();
        message = current.failure;
        return false;
    }
    const std::string summary =
        summary_line(progress_now(), shown_name(current.path), bytes_written()) + "; " +
        current.provenance;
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
    settings.quality = options.quality.value_or(DEFAULT_VIDEO_QUALITY);
    settings.comment = file_comment();
    return settings;
}

bool start_writer(const RunOptions& options, std::string& reason) {
    std::FILE* file = current.output.file.get();
    switch (current.format) {
        case ExportFormat::gif: {
            current.passes_per_frame =
                passes_per_frame(current.passes_per_second, MOST_GIF_FRAMES_PER_SECOND);
            current.gif_levels = palette_levels(current.scale, MOST_GIF_COLOURS);
            current.gif_index = nearest_level(current.gif_levels);
            const GifSettings settings{current.scale.width, current.scale.height,
                                       options.loop_count.value_or(0), file_comment()};
            current.gif = gif_open(file, settings, reason);
            return current.gif != nullptr;
        }
        case ExportFormat::mp4:
        case ExportFormat::webm:
        case ExportFormat::wav: {
            current.passes_per_frame =
                passes_per_frame(current.passes_per_second, MOST_VIDEO_FRAMES_PER_SECOND);
            const MediaSettings settings = media_settings(options);
            if (settings.with_video) {
                current.scale =
                    plan_picture_scale(settings.width, settings.height, options.host.filter);
            }
            current.with_sound = settings.with_audio;
            current.media = media_open(file, settings, reason);
            return current.media != nullptr;
        }
        case ExportFormat::frames:
        case ExportFormat::png:
        case ExportFormat::none: break;
    }
    return true;
}

// The run's end as the options set it: --to, --duration (as passes at the run's
// pace, from the clip's first) and --passes, and --max-events.
void set_limits(const RunOptions& options) {
    current.clip = export_clip(options, current.passes_per_second);
    if (current.clip.last) {
        set_pass_limit(*current.clip.last);
    }
    current.event_limit = options.max_events;
    current.bounded = current.clip.last.has_value() || current.event_limit.has_value();
}

void start_sound(const RunOptions& options) {
    const float swing = options.host.mute ? 0.0f : tone_swing(options.host.volume_percent);
    synth_start(current.synth, EXPORT_SAMPLE_RATE_HZ, swing, TONE_FADE_SECONDS);
    current.sounding = speaker_sounding();
    current.divisor = speaker_divisor();
}

// Where the export came from, so that it can be made again: "replay demo.rep,
// seed 1, 12 passes a second", and the clip's passes when it is one.
std::string provenance_of(const RunOptions& options) {
    std::string text =
        options.has_replay
            ? "replay " + shown_name(std::filesystem::path(options.replay_path).filename().string())
            : std::string("no replay");
    if (options.seed) {
        text += ", seed " + std::to_string(*options.seed);
    }
    text += ", " + std::to_string(current.passes_per_second) +
            (current.passes_per_second == 1 ? " pass a second" : " passes a second");
    if (options.export_from || options.export_to) {
        text += ", passes " + std::to_string(current.clip.first) + " to " +
                (current.clip.last ? std::to_string(*current.clip.last) : std::string("the end"));
    }
    return text;
}

// A sequence's pictures are files of their own, made as the run goes; the
// first one's place is tried before the run starts.
bool check_sequence(std::string& reason) {
    OutputFile first;
    const bool writable = create_output(first, frame_file_name(current.path, 1), reason);
    discard_output(first);
    return writable;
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
    current.hold_ms = options.hold_ms.value_or(0);
    set_limits(options);
    current.provenance = provenance_of(options);
    const ExportSize size = options.export_width != 0
                                ? ExportSize{options.export_width, options.export_height}
                                : default_export_size(current.format);
    if (export_has_picture(current.format)) {
        current.scale = plan_picture_scale(size.width, size.height, options.host.filter);
    }
    std::string reason;
    const bool ready = current.format == ExportFormat::frames
                           ? check_sequence(reason)
                           : create_output(current.output, options.export_path, reason) &&
                                 start_writer(options, reason);
    if (!ready) {
        message = "cannot write " + quoted_name(options.export_path) + ": " + reason;
        abandon_export();
        return false;
    }
    current.coverage.resize(static_cast<std::size_t>(current.scale.width) *
                            static_cast<std::size_t>(current.scale.height));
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

// SPDX-License-Identifier: GPL-2.0-or-later
// Each file of an export from its start to its end. A file is made before the
// run starts (a path that cannot be written stops the run there), gets a frame
// for every few stretches of the time axis (each format at its own rate), and
// at the end its last frames, its hold and its comment, and takes the target's
// place only when complete. Every picture is the picture filter's coverage of
// the part of the picture shown, coloured from the one shade table.
#include <algorithm>
#include <filesystem>

#include "outputs/export/export_crop.h"
#include "outputs/export/export_provenance.h"
#include "outputs/export/export_run.h"
#include "outputs/export/export_timeline.h"
#include "outputs/png_file.h"
#include "shared/printable.h"
#include "view/shades.h"

namespace zephyra {

namespace {

// Caps palette_levels for an animation, so each GIF or WebP frame has at most this many palette
// colours; a GIF with a clear background gets just two.
constexpr std::size_t MOST_ANIMATION_COLOURS = 16;

bool is_animation(ExportFormat format) {
    return format == ExportFormat::gif || format == ExportFormat::webp;
}

// A PNG gets its single picture only in end_file and a WAV has no pictures, so neither takes
// frames along the time axis.
bool makes_frames(ExportFormat format) {
    return is_animation(format) || export_is_video(format) || format == ExportFormat::frames;
}

// A clear background, where the format has one (a video shows the background
// colour instead).
bool clear_background(const ExportOutput& output) {
    // True only when --colours asked for transparent and the format carries opacity; an MP4, a
    // WebM or a WAV never does.
    const auto& colours = exporting.request.colours;
    return colours && colours->transparent &&
           (is_animation(output.format) || output.format == ExportFormat::png ||
            output.format == ExportFormat::frames);
}

// The shades of the moment: the picture's foreground unless one was chosen,
// towards it from the background; with a clear background all the foreground,
// the coverage being the opacity.
ShadeTable shades_of(const ExportOutput& output, const ShownPicture& picture) {
    const auto& colours = exporting.request.colours;
    // A chosen foreground wins over the colour the picture itself carries.
    const Rgb foreground =
        colours && colours->foreground ? *colours->foreground : foreground_rgb(picture.colour);
    // From foreground to foreground, every shade is the foreground colour; the coverage is written
    // as opacity instead, through the animation's opacity list or the PNG's opacity table.
    if (clear_background(output)) {
        return shade_table(foreground, foreground);
    }
    return shade_table(foreground, colours ? colours->background : BACKGROUND_RGB);
}

std::uint32_t frames_per_second_most(ExportFormat format) {
    const std::uint32_t own =
        is_animation(format) ? MOST_GIF_FRAMES_PER_SECOND : MOST_VIDEO_FRAMES_PER_SECOND;
    // --fps can only lower the format's own cap, never raise it: std::min keeps the smaller of the
    // two.
    return std::min(own, exporting.request.frames_per_second.value_or(own));
}

}  // namespace

// The hold in stretches at the run's pace, rounded to the nearest and at least one once any hold
// is asked. Example: hold 2500 ms at 60 passes a second gives (150000 + 500) / 1000 = 150; 1 ms
// gives 0 and is raised to 1.
std::uint64_t export_hold_stretches() {
    const ExportRequest& request = exporting.request;
    if (request.hold_ms == 0) {
        return 0;
    }
    return std::max<std::uint64_t>(1, (request.hold_ms * request.passes_per_second + 500) / 1000);
}

namespace {

ExportSize size_of(const ExportOutput& output) {
    // The planned picture size, with a video's odd sides already made even by plan_picture.
    return ExportSize{output.scale.width, output.scale.height};
}

std::string comment_of(const ExportOutput& output) {
    return file_comment(exporting.request, exporting.held, output.format, size_of(output),
                        exporting.crop);
}

void add_animation_frame(ExportOutput& output, const ShownPicture& picture, std::uint64_t first,
                         std::uint64_t end) {
    // The palette holds one shade per coverage level, and each pixel's coverage becomes the
    // palette index of its nearest level through level_index.
    const ShadeTable shades = shades_of(output, picture);
    output.palette.resize(output.levels.size());
    std::transform(output.levels.begin(), output.levels.end(), output.palette.begin(),
                   [&shades](std::uint8_t level) { return shades[level]; });
    if (clear_background(output)) {
        // With a clear background each palette entry is as opaque as its coverage level.
        output.opacity = output.levels;
    }
    output.indices.resize(output.coverage.size());
    std::transform(output.coverage.begin(), output.coverage.end(), output.indices.begin(),
                   [&output](std::uint8_t coverage) { return output.level_index[coverage]; });
    // Each delay is the difference of two rounded end times rather than a rounded length, so
    // rounding never adds up over the run. For a WebP at 60 passes a second and two stretches a
    // frame, the ends 0, 33, 66, 100 ms give delays of 33, 33 and 34.
    const std::uint32_t pace = exporting.request.passes_per_second;
    std::string reason;
    const bool added =
        output.format == ExportFormat::gif
            ? gif_add_frame(*output.gif, output.indices, output.palette,
                            static_cast<std::uint32_t>(centiseconds_at_pass_end(end, pace) -
                                                       centiseconds_at_pass_end(first, pace)),
                            reason)
            : webp_add_frame(*output.webp, output.indices, output.palette, output.opacity,
                             static_cast<std::uint32_t>(end * 1000 / pace - first * 1000 / pace),
                             reason);
    if (!added) {
        // Once failure is set, add_frame skips every later frame of this output, and
        // complete_output reports it.
        fail_output(output, reason);
    }
}

bool write_png_picture(ExportOutput& output, std::FILE* file, const ShownPicture& picture,
                       const std::string& comment, std::string& reason) {
    const std::string software = software_text();
    const std::array texts = {PngText{"Software", software}, PngText{"Comment", comment}};
    // An identity table, so coverage level n gets opacity n; it is passed only with a clear
    // background, and an empty span leaves the picture opaque.
    std::array<std::uint8_t, COVERAGE_FULL + 1> opacity{};
    for (std::size_t level = 0; level < opacity.size(); ++level) {
        opacity[level] = static_cast<std::uint8_t>(level);
    }
    return write_palette_png(file, output.scale.width, output.scale.height, output.coverage,
                             shades_of(output, picture), reason, texts,
                             clear_background(output) ? std::span<const std::uint8_t>(opacity)
                                                      : std::span<const std::uint8_t>());
}

// Picture `number` of a sequence, into its pack; it names the pass it shows.
void add_sequence_picture(ExportOutput& output, const ShownPicture& picture, std::uint64_t number) {
    // output.path holds the pattern; the name is the pattern with this picture's number put in.
    const std::string name = frame_file_name(output.path, number);
    std::string reason;
    const std::string comment = picture_comment(exporting.request, exporting.passes,
                                                exporting.closing, size_of(output), exporting.crop);
    // The PNG goes into the sequence's current member, which end_member then closes under its
    // name.
    if (!write_png_picture(output, sequence_file(output.sequence), picture, comment, reason) ||
        !end_member(output.sequence, name, reason)) {
        output.path = name;  // the message names the picture that failed
        fail_output(output, reason);
    }
}

// The frame that shows `picture` for the stretches first + 1 to end.
void add_frame(ExportOutput& output, const ShownPicture& picture, std::uint64_t first,
               std::uint64_t end) {
    // After a failure the output takes no more frames; its writers stay open until complete_output
    // or drop_output.
    if (!output.failure.empty()) {
        return;
    }
    // Every branch below reads this coverage, one byte per pixel at the planned scale.
    render_coverage(output.scale, picture.memory, output.coverage);
    std::string reason;
    if (is_animation(output.format)) {
        add_animation_frame(output, picture, first, end);
    } else if (output.format == ExportFormat::frames) {
        // A sequence picture is numbered by `end`, the last stretch it covers.
        add_sequence_picture(output, picture, end);
    } else if (!media_add_frame(*output.media, output.coverage, shades_of(output, picture),
                                static_cast<std::int64_t>(first), reason)) {
        fail_output(output, reason);
    }
}

// One tick is one pass and a frame spans stretches_per_frame ticks. Any format besides MP4 and
// WebM falls to the WAV codecs, and only a WAV goes without video. A WAV always has sound, even
// with --mute.
MediaSettings media_settings(const ExportOutput& output) {
    MediaSettings settings;
    switch (output.format) {
        case ExportFormat::mp4: settings.codecs = media_codecs(MediaContainer::mp4); break;
        case ExportFormat::webm: settings.codecs = media_codecs(MediaContainer::webm); break;
        default: settings.codecs = media_codecs(MediaContainer::wav); break;
    }
    settings.with_video = output.format != ExportFormat::wav;
    settings.width = output.scale.width;
    settings.height = output.scale.height;
    settings.ticks_per_second = static_cast<std::int32_t>(exporting.request.passes_per_second);
    settings.ticks_per_frame = static_cast<std::int32_t>(output.stretches_per_frame);
    settings.with_audio = !exporting.request.mute || output.format == ExportFormat::wav;
    settings.sample_rate_hz = EXPORT_SAMPLE_RATE_HZ;
    settings.quality = exporting.request.quality.value_or(DEFAULT_VIDEO_QUALITY);
    return settings;
}

// An animation's palette: the shades of its coverage levels; a GIF with a clear
// background has only clear and the foreground, split at half coverage.
void plan_animation(ExportOutput& output) {
    // With only levels 0 and COVERAGE_FULL, nearest_level maps coverage below half to clear and
    // the rest to the foreground.
    output.levels = output.format == ExportFormat::gif && clear_background(output)
                        ? std::vector<std::uint8_t>{0, COVERAGE_FULL}
                        : palette_levels(output.scale, MOST_ANIMATION_COLOURS);
    output.level_index = nearest_level(output.levels);
}

bool start_writer(ExportOutput& output, std::string& reason) {
    std::FILE* file = output.file.file.get();
    // Without --loop-count the GIF and WebP writers get 0 plays.
    const std::uint32_t plays = exporting.request.loop_count.value_or(0);
    switch (output.format) {
        case ExportFormat::gif:
            plan_animation(output);
            output.gif = gif_open(file,
                                  GifSettings{output.scale.width, output.scale.height, plays,
                                              clear_background(output)},
                                  reason);
            return output.gif != nullptr;
        case ExportFormat::webp:
            plan_animation(output);
            output.webp = webp_open(
                file, WebpSettings{output.scale.width, output.scale.height, plays}, reason);
            return output.webp != nullptr;
        case ExportFormat::mp4:
        case ExportFormat::webm:
        case ExportFormat::wav: {
            const MediaSettings settings = media_settings(output);
            output.with_sound = settings.with_audio;
            output.media = media_open(file, settings, reason);
            return output.media != nullptr;
        }
        case ExportFormat::frames:
            // A sequence makes no file in start_output; opening it with picture 1's name lets a
            // pattern that cannot be written stop the run before it starts.
            return open_sequence(output.sequence, frame_file_name(output.path, 1), reason);
        case ExportFormat::png:
        // A PNG has nothing to open: its one picture is written by end_file.
        case ExportFormat::none: break;
    }
    return true;
}

// The size, the part of the picture and the filter of the file's pictures; a
// video's odd width or height is made one smaller, as 4:2:0 pictures have whole
// pairs of pixels across and down.
void plan_picture(ExportOutput& output) {
    ExportSize size = exporting.request.size.value_or(default_export_size(output.format));
    if (export_is_video(output.format)) {
        // Clearing the lowest bit makes a side even, e.g. 1281 x 961 becomes 1280 x 960.
        size.width &= ~1;
        size.height &= ~1;
    }
    // The scale is planned from the even size, the filter and the part of the picture the crop
    // shows in that size.
    const Rect part = shown_part(exporting.crop, size);
    output.scale = plan_picture_scale(size.width, size.height, exporting.request.filter, part);
    output.coverage.resize(static_cast<std::size_t>(size.width) *
                           static_cast<std::size_t>(size.height));
}

}  // namespace

// Each step runs only after the one before it works, and reason gets the message of the first step
// that fails. A sequence skips create_output because its pictures are written as members of the
// sequence.
bool start_output(ExportOutput& output, std::string& reason) {
    output.format = export_format_for(output.path);
    if (export_has_picture(output.format)) {
        plan_picture(output);
    }
    if (makes_frames(output.format) && output.format != ExportFormat::frames) {
        // Frames per pass for animations and videos only; output_stretch and end_output_frames
        // divide by this value.
        output.stretches_per_frame = passes_per_frame(exporting.request.passes_per_second,
                                                      frames_per_second_most(output.format));
    }
    return (output.format == ExportFormat::frames ||
            create_output(output.file, export_file_name(output.path), reason)) &&
           start_writer(output, reason);
}

void output_stretch(ExportOutput& output, const ShownPicture& picture, std::uint64_t stretch) {
    // One frame every stretches_per_frame stretches, showing the picture for the stretches since
    // the last frame. With 3, stretch 3 covers 0 to 3 and stretch 6 covers 3 to 6.
    if (makes_frames(output.format) && stretch % output.stretches_per_frame == 0) {
        add_frame(output, picture, stretch - output.stretches_per_frame, stretch);
    }
}

void end_output_frames(ExportOutput& output, const ShownPicture& last, const ShownPicture* closing,
                       std::uint64_t stretch) {
    if (!makes_frames(output.format)) {
        return;
    }
    // Stretches not yet in any frame get one shorter frame. Example: the run ends at stretch 7
    // with 3 a frame, so left_over is 1 and the frame covers 6 to 7.
    const std::uint64_t left_over = stretch % output.stretches_per_frame;
    if (left_over != 0) {
        add_frame(output, last, stretch - left_over, stretch);
    }
    if (closing != nullptr) {
        // The closing picture gets a single stretch after the run's end.
        add_frame(output, *closing, stretch, stretch + 1);
    }
}

void hold_output(ExportOutput& output, const ShownPicture& last, std::uint64_t stretch) {
    const std::uint64_t held = export_hold_stretches();
    if (held == 0 || !output.failure.empty()) {
        return;
    }
    const std::uint32_t pace = exporting.request.passes_per_second;
    if (output.format == ExportFormat::gif) {
        // held_seconds is given in each format's own unit. A GIF's hold is rounded to whole
        // centiseconds (1234 ms becomes 123, so 1.23 s), a WebP's is exact in milliseconds, and a
        // video's or WAV's is in whole stretches at the run's pace.
        output.held_seconds = static_cast<double>((exporting.request.hold_ms + 5) / 10) / 100.0;
    } else if (output.format == ExportFormat::webp) {
        output.held_seconds = static_cast<double>(exporting.request.hold_ms) / 1000.0;
    } else if (export_is_video(output.format) || output.format == ExportFormat::wav) {
        output.held_seconds = static_cast<double>(held) / pace;
    }
    // Only a video needs frames for the hold here; GIF and WebP pass it to their finish calls, and
    // a WAV's comes from the end time in end_file.
    if (!export_is_video(output.format)) {
        return;
    }
    render_coverage(output.scale, last.memory, output.coverage);
    std::string reason;
    // The last picture is repeated every stretches_per_frame stretches until the hold ends,
    // stopping at the first failure. Example: stretch 100, hold 150, 2 a frame gives frames at
    // 100, 102 and so on up to 248.
    for (std::uint64_t at = stretch; at < stretch + held && output.failure.empty();
         at += output.stretches_per_frame) {
        if (!media_add_frame(*output.media, output.coverage, shades_of(output, last),
                             static_cast<std::int64_t>(at), reason)) {
            fail_output(output, reason);
        }
    }
}

namespace {

// The end of the file in its format, once everything is in it: the final
// picture of a PNG, an animation's last frames (with the hold), a video's
// encoders flushed; and the comment.
bool end_file(ExportOutput& output, const ShownPicture& end, std::uint64_t end_stretch,
              std::string& reason) {
    const std::string comment = comment_of(output);
    const std::uint64_t hold_ms = exporting.request.hold_ms;
    switch (output.format) {
        case ExportFormat::png:
            render_coverage(output.scale, end.memory, output.coverage);
            return write_png_picture(output, output.file.file.get(), end, comment, reason);
        case ExportFormat::gif:
            // The same rounding to centiseconds as the GIF's held_seconds in hold_output.
            return gif_finish(*output.gif, static_cast<std::uint32_t>((hold_ms + 5) / 10), comment,
                              reason);
        case ExportFormat::webp:
            return webp_finish(*output.webp, static_cast<std::uint32_t>(hold_ms), comment, reason);
        case ExportFormat::frames:
        case ExportFormat::none: return true;
        case ExportFormat::mp4:
        case ExportFormat::webm:
        case ExportFormat::wav: break;
    }
    // The media ends after the hold's stretches too, so a video's or WAV's length takes in the
    // hold.
    const MediaEnd media_end{static_cast<std::int64_t>(end_stretch + export_hold_stretches()),
                             comment};
    return media_finish(*output.media, media_end, reason);
}

void close_writers(ExportOutput& output) {
    // All three are reset whatever the format, so every writer is closed before put_in_place
    // commits the file.
    output.gif.reset();
    output.webp.reset();
    output.media.reset();
}

bool put_in_place(ExportOutput& output, std::string& reason) {
    if (output.format != ExportFormat::frames) {
        const bool placed = commit_output(output.file, reason);
        std::error_code error;
        // The size is read after the commit; if it cannot be read, bytes stays 0 and the file
        // still counts as placed.
        const std::uintmax_t size = std::filesystem::file_size(output.file.path, error);
        output.bytes = error ? 0 : size;
        return placed;
    }
    // A sequence's bytes are taken before commit_sequence, and the member that could not be
    // placed, if any, replaces the path so the message names it.
    output.bytes = sequence_bytes(output.sequence);
    std::string failed_name;
    const bool placed = commit_sequence(output.sequence, failed_name, reason);
    if (!placed && !failed_name.empty()) {
        output.path = failed_name;
    }
    return placed;
}

}  // namespace

bool complete_output(ExportOutput& output, const ShownPicture& end, std::uint64_t end_stretch,
                     std::string& message) {
    std::string reason;
    // end_file runs only if nothing failed before, but the writers are closed either way, and the
    // file is placed only after a complete end.
    bool done = output.failure.empty() && end_file(output, end, end_stretch, reason);
    close_writers(output);
    done = done && put_in_place(output, reason);
    if (done) {
        return true;
    }
    // An earlier failure message is kept; otherwise the message names the file and the last
    // reason.
    if (output.failure.empty()) {
        output.failure = "cannot write " + quoted_name(output.path) + ": " + reason;
    }
    drop_output(output);
    message = output.failure;
    return false;
}

void drop_output(ExportOutput& output) {
    close_writers(output);
    // Both discards are called whatever the format, so one call clears a single file or a
    // sequence.
    discard_output(output.file);
    discard_sequence(output.sequence);
}

}  // namespace zephyra

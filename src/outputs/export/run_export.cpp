// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/run_export.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "host/run_hook.h"
#include "outputs/export/export_crop.h"
#include "outputs/export/export_progress.h"
#include "outputs/export/export_run.h"
#include "outputs/export/terminal.h"
#include "platform/event_requests.h"
#include "shared/play_time.h"
#include "shared/printable.h"
#include "shared/program_state.h"
#include "shell/checkpoints.h"

namespace zephyra {

ExportRun exporting;

void export_reset(const ExportRequest& request) {
    exporting = ExportRun{};
    exporting.request = request;
    exporting.last = request.clip.last;
    exporting.bounded = request.clip.last.has_value() || request.event_limit.has_value();
    exporting.crop = request.crop.box;
    // The run's end as the clip sets it: --to, --duration (as passes at the run's
    // pace, from the clip's first) and --passes.
    if (exporting.last) {
        set_pass_limit(*exporting.last);
    }
}

void fail_output(ExportOutput& output, const std::string& reason) {
    if (!output.failure.empty()) {
        return;
    }
    output.failure = "cannot write " + quoted_name(output.path) + ": " + reason;
    if (exporting.failure.empty()) {
        exporting.failure = output.failure;
        set_pass_limit(exporting.passes);
    }
}

namespace {

// The bar is redrawn at most this often; more would only cost time.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);

// The picture an export shows: the run's, without the driver's cursor.
ShownPicture exported_picture() { return picture_now(false); }

double hold_seconds() {
    double held = 0.0;
    for (const ExportOutput& output : exporting.outputs) {
        held = std::max(held, output.held_seconds);
    }
    return held;
}

ExportProgress progress_now() {
    ExportProgress progress;
    progress.passes = exporting.clip_passes;
    progress.output_seconds =
        static_cast<double>(exporting.stretches + (exporting.closing ? 1 : 0)) /
            static_cast<double>(exporting.request.passes_per_second) +
        hold_seconds();
    progress.elapsed_seconds =
        std::chrono::duration<double>(ExportClock::now() - exporting.started).count();
    if (exporting.last) {
        progress.done_fraction =
            static_cast<double>(exporting.passes) / static_cast<double>(*exporting.last);
    }
    if (const auto limit = exporting.request.event_limit; limit && *limit > 0) {
        const double events = static_cast<double>(event_requests()) / static_cast<double>(*limit);
        progress.done_fraction = std::max(progress.done_fraction.value_or(0.0), events);
    }
    return progress;
}

void show_progress() {
    const ExportClock::time_point now = ExportClock::now();
    if (!exporting.terminal || now < exporting.next_progress) {
        return;
    }
    exporting.next_progress = now + PROGRESS_INTERVAL;
    std::fprintf(stderr, "\r%s\x1b[K", progress_line(progress_now()).c_str());
    exporting.bar_shown = true;
}

void clear_progress() {
    if (exporting.bar_shown) {
        std::fputs("\r\x1b[K", stderr);
        exporting.bar_shown = false;
    }
}

// Auto-draw after the replay goes on until a key, which a headless run may
// never get: unless something else ends the run, the export ends a while after
// auto-draw began (or after the clip began, if that is later), and says so.
void bound_auto_draw(std::uint64_t pass) {
    if (exporting.bounded || state.auto_draw == 0 || state.replay_active != 0) {
        return;
    }
    exporting.bounded = true;
    const std::uint64_t first = exporting.request.clip.first;
    exporting.last =
        std::max(pass, first - 1) + AUTO_DRAW_EXPORT_SECONDS * exporting.request.passes_per_second;
    set_pass_limit(*exporting.last);
    if (exporting.measuring) {
        return;
    }
    clear_progress();
    std::fprintf(stderr,
                 "zephyra: auto-draw goes on until a key, so the export ends after %" PRIu64
                 " s of it; --duration, --to, --passes or --max-events choose another end\n",
                 AUTO_DRAW_EXPORT_SECONDS);
}

// Whether the pass's stretch shows the same picture and tone as the one before.
bool same_as_before(const ShownPicture& picture) {
    return exporting.stretches > 0 && same_picture(picture, exporting.after_pass) &&
           exporting.sounding == exporting.stretch_sounding &&
           exporting.divisor == exporting.stretch_divisor;
}

// --idle-limit: a picture and tone that stay as they are are shown for no more
// stretches than the limit holds (at least one); the passes beyond it are left
// out of the time axis.
bool left_out(const ShownPicture& picture) {
    const auto& limit_ms = exporting.request.idle_limit_ms;
    if (!same_as_before(picture)) {
        exporting.unchanged = 1;
        return false;
    }
    const std::uint64_t most =
        limit_ms ? idle_passes_shown(*limit_ms, exporting.request.passes_per_second) : UINT64_MAX;
    if (exporting.unchanged >= most) {
        return true;
    }
    ++exporting.unchanged;
    return false;
}

void show_stretch(const ShownPicture& picture) {
    const std::uint64_t stretch = ++exporting.stretches;
    sound_stretches(stretch - 1, stretch, exporting.sounding, exporting.divisor);
    exporting.stretch_sounding = exporting.sounding;
    exporting.stretch_divisor = exporting.divisor;
    for (ExportOutput& output : exporting.outputs) {
        if (output.failure.empty()) {
            output_stretch(output, picture, stretch);
        }
    }
}

void export_pass(std::uint64_t pass) {
    exporting.passes = pass;
    if (pass >= exporting.request.clip.first) {
        ++exporting.clip_passes;
        const ShownPicture picture = exported_picture();
        if (exporting.measuring) {
            add_lit_pixels(picture, exporting.drawn);
        } else if (!left_out(picture)) {
            show_stretch(picture);
        }
        exporting.after_pass = picture;
    } else if (pass + 1 == exporting.request.clip.first) {
        exporting.after_pass = exported_picture();  // the final picture may come after it
    }
    bound_auto_draw(pass);
    show_progress();
}

void note_tone(bool sounding, std::uint16_t divisor) {
    exporting.sounding = sounding;
    exporting.divisor = divisor;
}

// How the passes shown ended: at the clip's last pass, at the run's own end (the
// replay and auto-draw over), at the event limit, or else cut short (a stop
// signal, scripted input used up) at the pass reached.
ClipHeld clip_held() {
    ClipHeld held{exporting.request.clip.first, exporting.passes, ClipEnd::cut};
    const auto& limit = exporting.request.event_limit;
    if (exporting.last && exporting.passes >= *exporting.last) {
        held.end = ClipEnd::cut;
    } else if (state.replay_active == 0 && state.auto_draw == 0) {
        held.end = ClipEnd::run_end;
    } else if (limit && event_requests() >= *limit) {
        held.end = ClipEnd::event_limit;
    }
    return held;
}

std::string nothing_shown() {
    return "the run ended after pass " + std::to_string(exporting.passes) +
           ", before the export's first pass, " + std::to_string(exporting.request.clip.first);
}

// Whether the files end with a stretch of the final picture: when the run changed
// the picture after its last pass (or made none) and the clip reaches that far.
bool closes_with(const ShownPicture& end) {
    const std::uint64_t closing_pass = exporting.passes + 1;
    const bool changed = exporting.passes == 0 || !same_picture(end, exporting.after_pass);
    return changed && closing_pass >= exporting.request.clip.first &&
           (!exporting.last || closing_pass <= *exporting.last);
}

// The closing stretch, the frames left over, the hold and the tone's fade;
// false when the run showed nothing of the clip.
bool end_clip(const ShownPicture& end) {
    exporting.closing = closes_with(end);
    exporting.held = clip_held();
    if (exporting.stretches == 0 && !exporting.closing) {
        return false;
    }
    const std::uint64_t stretch = exporting.stretches;
    for (ExportOutput& output : exporting.outputs) {
        end_output_frames(output, exporting.after_pass, exporting.closing ? &end : nullptr,
                          stretch);
    }
    if (exporting.closing) {
        sound_stretches(stretch, stretch + 1, exporting.sounding, exporting.divisor);
    }
    const std::uint64_t end_stretch = stretch + (exporting.closing ? 1 : 0);
    const ShownPicture& last = exporting.closing ? end : exporting.after_pass;
    for (ExportOutput& output : exporting.outputs) {
        hold_output(output, last, end_stretch);
    }
    sound_stretches(end_stretch, end_stretch + export_hold_stretches(), false, 0);
    fade_out_export_sound();
    return true;
}

std::string summary() {
    std::vector<ExportedFile> files;
    for (const ExportOutput& output : exporting.outputs) {
        files.push_back(ExportedFile{shown_name(output.path), output.bytes});
    }
    return summary_line(progress_now(), files) + "; " +
           provenance_summary(exporting.request, exporting.held);
}

}  // namespace

bool start_export(const ExportRequest& request, std::string& message) {
    export_reset(request);
    // An export plays once, from its start to its end.
    forgo_checkpoints();
    exporting.outputs.resize(request.paths.size());
    for (std::size_t i = 0; i < request.paths.size(); ++i) {
        exporting.outputs[i].path = request.paths[i];
    }
    for (ExportOutput& output : exporting.outputs) {
        std::string reason;
        if (!start_output(output, reason)) {
            message = "cannot write " + quoted_name(output.path) + ": " + reason;
            abandon_export();
            return false;
        }
    }
    start_export_sound();
    add_run_observer(RunObserver{.pass_done = export_pass, .tone_changed = note_tone});
    exporting.terminal = standard_error_is_terminal();
    exporting.started = ExportClock::now();
    exporting.next_progress = exporting.started;
    return true;
}

bool finish_export(std::string& message) {
    if (exporting.outputs.empty()) {
        return true;
    }
    const ShownPicture end = exported_picture();
    const bool shown = end_clip(end);
    const std::uint64_t end_stretch = exporting.stretches + (exporting.closing ? 1 : 0);
    clear_progress();
    bool whole = true;
    for (ExportOutput& output : exporting.outputs) {
        if (!shown) {
            fail_output(output, nothing_shown());
        }
        std::string failure;
        if (!complete_output(output, end, end_stretch, failure)) {
            message += (message.empty() ? "" : "\n") + failure;
            whole = false;
        }
    }
    if (whole) {
        std::fprintf(stderr, "%s\n", summary().c_str());
    }
    exporting.outputs.clear();
    return whole;
}

void abandon_export() {
    clear_progress();
    for (ExportOutput& output : exporting.outputs) {
        drop_output(output);
    }
    exporting.outputs.clear();
}

namespace {

bool open_export(const RunOptions& options, std::string& message) {
    if (options.export_paths.empty()) {
        return true;
    }
    return start_export(export_request(options), message);
}

constexpr RunConsumer EXPORT_OUTPUT{
    .name = "export",
    .open = open_export,
    .finish = finish_export,
    .abandon = abandon_export,
};

bool open_measurement(const RunOptions& options, std::string& /*message*/) {
    export_reset(export_request(options));
    exporting.measuring = true;
    forgo_checkpoints();
    return add_run_observer(RunObserver{.pass_done = export_pass});
}

bool finish_measurement(std::string& /*message*/) {
    if (const ShownPicture end = exported_picture(); closes_with(end)) {
        add_lit_pixels(end, exporting.drawn);
    }
    return true;
}

void abandon_measurement() {}

constexpr RunConsumer EXPORT_MEASUREMENT{
    .name = "export's crop",
    .open = open_measurement,
    .finish = finish_measurement,
    .abandon = abandon_measurement,
};

}  // namespace

const RunConsumer& export_output() { return EXPORT_OUTPUT; }

const RunConsumer& export_measurement() { return EXPORT_MEASUREMENT; }

std::optional<PictureBox> measured_crop() { return crop_around(exporting.drawn); }

}  // namespace zephyra

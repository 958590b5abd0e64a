// SPDX-License-Identifier: GPL-2.0-or-later
// The clip's name is claimed before the child starts (outputs/claimed_name.h),
// as a screenshot's is: the export then puts the finished file in
// its place (it writes to a temporary file and renames it when whole), and
// neither an existing file nor one made meanwhile by another program is
// replaced. The name is the window's from then on: an export that fails leaves
// it empty, and one stopped with the window has put the clip cut short there
// (a stopped export writes what it reached); either is removed again.
#include "backends/window/window_clip.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "backends/window/window_present.h"
#include "backends/window/window_start.h"
#include "face/face_texts.h"
#include "host/run_state.h"
#include "outputs/child_jobs.h"
#include "outputs/claimed_name.h"
#include "outputs/user_dirs.h"
#include "platform/live_input.h"
#include "player/player.h"

namespace zephyra {

namespace {

constexpr std::uint32_t MOST_CLIP_NAMES = 9999;
// How often the strip says again that the export runs, with the time it took.
constexpr auto PROGRESS_INTERVAL = std::chrono::seconds(1);
constexpr std::string_view CHILD_PREFIX = "zephyra: ";

// The export under way, from its start until the window has seen it end; it
// outlasts the run it was started in (the window may play another meanwhile).
struct ClipExport {
    ChildJob job;
    RunningChild child;
    std::string path;  // the claimed file
    std::string name;  // the clip's name, for the strip
    std::chrono::steady_clock::time_point started{};
    std::chrono::steady_clock::time_point said{};  // when the strip last said it runs
};

ClipExport clip_export;

std::string_view extension(ClipFormat format) { return format == ClipFormat::gif ? "gif" : "mp4"; }

std::string_view format_name(ClipFormat format) {
    return format == ClipFormat::gif ? "GIF" : "MP4";
}

// Said on standard error and in the strip, where the person looks (the strip
// with the home folder as ~).
void tell(const std::string& text, const std::string& shown) {
    std::fprintf(stderr, "zephyra: %s\n", text.c_str());
    show_message_longer(shown);
}

void tell(const std::string& text) { tell(text, text); }

// Claims the first free name in `folder`; false with errno's reason when the
// folder takes none.
bool claim_in(const std::filesystem::path& folder, const ClipSource& source, const ClipRange& range,
              ClipFormat format, std::string& path) {
    const auto name_for = [&](std::uint32_t attempt) {
        return clip_file_name(source.replay_path, range, format, attempt);
    };
    return claim_free_name(folder, name_for, MOST_CLIP_NAMES, path);
}

// Beside the replay, or in the videos folder when that cannot be written.
bool claim_name(const ClipSource& source, const ClipRange& range, ClipFormat format,
                std::string& path, std::string& reason) {
    std::error_code error;
    const std::filesystem::path beside =
        std::filesystem::absolute(source.replay_path, error).parent_path();
    if (claim_in(beside, source, range, format, path)) {
        return true;
    }
    reason = std::strerror(errno);
    const std::optional<std::filesystem::path> videos = videos_folder();
    if (videos && claim_in(*videos, source, range, format, path)) {
        return true;
    }
    reason = "cannot write beside the replay (" + reason + ")" +
             (videos ? " nor in " + shown_path(videos->string()) + " (" + std::strerror(errno) + ")"
                     : std::string(", and there is no Videos folder"));
    return false;
}

// A claimed name whose export did not finish is given up, with whatever the
// export left there.
void give_up_name(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        std::filesystem::remove(path, error);
    }
}

// Why the run cannot be made again by a fresh one, or empty when it can.
std::string why_not_remade(const ClipSource& source) {
    std::error_code error;
    if (source.replay_path.empty()) {
        return "no clip: only a replay can be exported";
    }
    if (!std::filesystem::is_regular_file(source.replay_path, error)) {
        return "no clip: the replay is no file that can be read again";
    }
    if (!source.seed) {
        return "no clip: the run's seed is not known";
    }
    if (!live_tape.inputs.empty()) {
        return "no clip: input given in the window changed the run, which an export "
               "cannot make again";
    }
    return "";
}

std::optional<ClipRange> chosen_range() {
    const std::uint64_t replay_passes = player_state.replay_passes;
    const ClipChoice choice = clip_choice(clip_marks(), replay_passes);
    if (!choice.range) {
        tell(clip_refusal_text(choice.refusal, replay_passes, FaceKind::window));
    }
    return choice.range;
}

void start_child(const ClipSource& source, const ClipRange& range, ClipFormat format) {
    std::string path;
    std::string reason;
    if (!claim_name(source, range, format, path, reason)) {
        tell("clip not saved: " + reason);
        return;
    }
    std::error_code error;
    clip_export.job = ChildJob{};
    clip_export.job.arguments = clip_export_arguments(source, range, path);
    clip_export.job.folder = std::filesystem::current_path(error).string();
    if (!start_child_job(clip_export.job, clip_export.child)) {
        give_up_name(path);
        tell("clip not saved: " + clip_export.job.message);
        return;
    }
    clip_export.path = path;
    clip_export.name = clip_name(range, source.passes_per_second);
    clip_export.started = std::chrono::steady_clock::now();
    clip_export.said = clip_export.started;
    tell("exporting " + clip_export.name + " as " + std::string(format_name(format)) + "...");
}

std::string child_reason(const ChildJob& job) {
    std::string_view said = job.message;
    if (said.starts_with(CHILD_PREFIX)) {
        said.remove_prefix(CHILD_PREFIX.size());
    }
    return said.empty() ? "the export ended with status " + std::to_string(job.status)
                        : std::string(said);
}

}  // namespace

ClipSource clip_source(const HostSettings& settings) {
    return ClipSource{settings.replay_path,       settings.seed,
                      settings.no_mouse,          settings.input_path,
                      settings.passes_per_second, settings.filter};
}

std::vector<std::string> clip_export_arguments(const ClipSource& source, const ClipRange& range,
                                               const std::string& path) {
    std::vector<std::string> arguments;
    if (source.seed) {
        arguments.insert(arguments.end(), {"--seed", std::to_string(*source.seed)});
    }
    if (source.no_mouse) {
        arguments.emplace_back("--no-mouse");
    }
    if (!source.input_path.empty()) {
        arguments.insert(arguments.end(), {"--input", source.input_path});
    }
    // At full speed the export keeps the default pace, as --export does.
    if (source.passes_per_second != PACE_MAX &&
        source.passes_per_second != DEFAULT_PASSES_PER_SECOND) {
        arguments.insert(arguments.end(), {"--speed", std::to_string(source.passes_per_second)});
    }
    if (source.filter == ScaleFilter::nearest) {
        arguments.insert(arguments.end(), {"--filter", "nearest"});
    }
    arguments.insert(arguments.end(),
                     {"--from", std::to_string(range.first), "--to", std::to_string(range.last),
                      "--export", path, "--", source.replay_path});
    return arguments;
}

std::string clip_file_name(std::string_view replay_path, const ClipRange& range, ClipFormat format,
                           std::uint32_t attempt) {
    const std::string stem = replay_stem(replay_path);
    const std::string name =
        range.first == range.last
            ? stem + "-pass-" + std::to_string(range.first)
            : stem + "-passes-" + std::to_string(range.first) + "-" + std::to_string(range.last);
    return numbered_name(name, attempt, extension(format));
}

void export_clip(ClipFormat format) {
    if (clip_export.child.pid >= 0) {
        tell("a clip is being exported already: " + clip_export.name);
        return;
    }
    const ClipSource source = clip_source(host_settings());
    if (const std::string why = why_not_remade(source); !why.empty()) {
        tell(why);
        return;
    }
    if (const std::optional<ClipRange> range = chosen_range()) {
        start_child(source, *range, format);
    }
}

void watch_clip_export() {
    if (clip_export.child.pid < 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!child_job_ended(clip_export.job, clip_export.child)) {
        if (now - clip_export.said >= PROGRESS_INTERVAL) {
            clip_export.said = now;
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(now - clip_export.started);
            show_message("exporting " + clip_export.name + "... " +
                         std::to_string(seconds.count()) + " s");
        }
        return;
    }
    if (clip_export.job.status == 0) {
        tell("clip saved to " + clip_export.path, "clip saved to " + shown_path(clip_export.path));
    } else {
        give_up_name(clip_export.path);
        tell("clip not saved: " + child_reason(clip_export.job));
    }
}

void stop_clip_export() {
    if (clip_export.child.pid < 0) {
        return;
    }
    stop_child_job(clip_export.job, clip_export.child);
    give_up_name(clip_export.path);
}

}  // namespace zephyra

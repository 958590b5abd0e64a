// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/window_runs.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/recent_replays.h"
#include "app/replay_notes.h"
#include "backends/window/window_host.h"
#include "backends/window/window_start.h"
#include "host/host_settings.h"
#include "host/run_hook.h"
#include "host/signals.h"
#include "outputs/export/run_export.h"
#include "outputs/replay_recorder.h"
#include "outputs/run_outputs.h"
#include "player/player.h"
#include "shared/file_handle.h"
#include "shared/printable.h"
#include "shell/reckoning.h"
#include "shell/run.h"

namespace zephyra {

namespace {

std::string file_name_of(const std::string& path) {
    return shown_name(std::filesystem::path(path).filename().string());
}

// Why a replay cannot be loaded, in a line for the start screen.
std::string why_not_loaded(const std::string& path) {
    std::error_code error;
    std::string reason = "it is a folder";
    if (!std::filesystem::is_directory(path, error)) {
        const FileHandle file(std::fopen(path.c_str(), "rb"));
        reason = file ? "it cannot be read" : std::strerror(errno);
    }
    return "Cannot open " + quoted_name(path) + ": " + reason;
}

bool is_empty(const ReplayBytes& bytes) { return bytes.readable && bytes.kept.empty(); }

// Why a replay read is not played (it cannot be read, or it is empty), or empty.
std::string why_not_played(const std::string& path, const ReplayBytes& bytes) {
    return bytes.readable ? empty_replay_note(bytes, file_name_of(path)) : why_not_loaded(path);
}

int run_in_window(RunOptions run, const std::vector<ScriptEntry>& script) {
    run.replay_bytes = replay_read_once(run);
    if (run.has_replay) {
        run.host.opening_note = no_command_note(*run.replay_bytes, file_name_of(run.replay_path));
    }
    ReplayReckoning reckoned = reckon_replay(run, script);
    run.host.replay_passes = reckoned.replay_passes;
    run.host.chapters = std::move(reckoned.chapters);
    run.host.replay_name = file_name_of(run.has_replay ? run.replay_path : run.record_path);
    // The seed is fixed here, not by the run, so that a clip exported from the
    // window draws the same random walk as the run it was marked in.
    if (!run.seed) {
        run.seed = clock_seed();
    }
    run.host.replay_path = run.has_replay ? run.replay_path : std::string();
    run.host.seed = run.seed;
    run.host.no_mouse = run.no_mouse;
    run.host.input_path = run.input_path;
    // A drawing session ends with its recording written: the window closes rather
    // than keep the picture, from where a seek would compute the session again.
    if (!run.record_path.empty()) {
        run.host.exit_at_end = true;
    }
    const std::array consumers = {file_outputs(), export_output(), replay_recorder()};
    return run_program(run, script, window_host(), consumers);
}

// A run chosen in the window (a replay dropped on it, or a choice on the start
// screen) has the command line's settings, and writes none of its outputs: those
// were for the replay that it named.
RunOptions window_run(const RunOptions& options) {
    RunOptions run;
    run.host = options.host;
    run.no_mouse = options.no_mouse;
    run.seed = options.seed;
    return run;
}

RunOptions chosen_replay(const RunOptions& options, const std::string& path) {
    RunOptions run = window_run(options);
    run.replay_path = path;
    run.has_replay = true;
    return run;
}

// Where the run just over was left, to go on from there later: nothing (0) when
// it was over (at its end, or at its start).
std::uint64_t left_at() { return player_state.ended ? 0 : passes_finished(); }

// The replays played lately, as the start screen offers them.
std::vector<StartScreen::Recent> recent_for_screen() {
    std::vector<StartScreen::Recent> recent;
    for (RecentReplay& entry : read_recent_entries()) {
        recent.push_back(StartScreen::Recent{std::move(entry.path), entry.left_at});
    }
    return recent;
}

// The person closed the window, or a stop signal ended the run.
bool stopped() { return window_was_closed() || stop_signal_status() != 0; }

// The replays dropped on the window, one after another, until none is.
int play_dropped(const RunOptions& options, int status) {
    while (const std::optional<std::string> dropped = window_take_dropped_replay()) {
        if (stopped()) {
            break;
        }
        RunOptions run = chosen_replay(options, *dropped);
        run.replay_bytes = replay_read_once(run);
        if (const std::string why = why_not_played(*dropped, *run.replay_bytes); !why.empty()) {
            std::fprintf(stderr, "zephyra: %s\n", why.c_str());
            continue;
        }
        status = run_in_window(run, {});
        remember_replay(*dropped, left_at());
    }
    return status;
}

// What the person chose on the start screen, as a run; nothing (with a note for
// the screen) when it cannot be made.
std::optional<RunOptions> run_for(const RunOptions& options, const StartChoice& choice,
                                  std::string& note) {
    if (choice.kind == StartChoice::Kind::draw) {
        std::error_code error;
        if (!choice.replace && std::filesystem::exists(choice.path, error)) {
            note = quoted_name(choice.path) + " exists: choose another name";
            return std::nullopt;
        }
        RunOptions run = window_run(options);
        run.record_path = choice.path;
        run.force = choice.replace;
        return run;
    }
    RunOptions run = chosen_replay(options, choice.path);
    if (choice.start_at != 0) {
        run.start_at = choice.start_at;
    }
    run.replay_bytes = replay_read_once(run);
    note = why_not_played(choice.path, *run.replay_bytes);
    if (!note.empty()) {
        return std::nullopt;
    }
    return run;
}

// Why the command line's replay brought the start screen, or empty.
std::string start_note(const RunOptions& options) {
    if (!options.has_replay) {
        return "";
    }
    return options.replay_bytes ? why_not_played(options.replay_path, *options.replay_bytes)
                                : why_not_loaded(options.replay_path);
}

// The start screen, and the replays played from it, until the person quits.
int start_screen_session(const RunOptions& options, std::string note, bool open_at_once) {
    window_keep_between_runs(true);
    // The start screen opens the window that its replays then play in: with the
    // command line's size, fullscreen and filter.
    set_host_settings(options.host);
    int status = EXIT_NORMAL;
    for (;;) {
        // A stop signal closes the start screen as a run's end: with its status.
        const StartChoice choice = window_start_screen(
            StartScreen{bundled_examples(), recent_for_screen(), note, open_at_once});
        note.clear();
        open_at_once = false;
        if (choice.kind == StartChoice::Kind::quit || stop_signal_status() != 0) {
            status = stop_signal_status() != 0 ? stop_signal_status() : EXIT_NORMAL;
            break;
        }
        const std::optional<RunOptions> run = run_for(options, choice, note);
        if (!run) {
            continue;
        }
        status = run_in_window(*run, {});
        // A replay played is one played lately, however its run ended (a stop
        // signal, the window closed or lost).
        if (choice.kind == StartChoice::Kind::play || status == EXIT_NORMAL) {
            remember_replay(choice.path, choice.kind == StartChoice::Kind::play ? left_at() : 0);
        } else if (choice.kind == StartChoice::Kind::draw) {
            note = "The drawing could not be recorded into " + quoted_name(choice.path);
        }
        if (choice.kind == StartChoice::Kind::draw && recording_left_file_as_it_was()) {
            note = "Nothing was drawn: " + quoted_name(choice.path) + " is left as it was";
        }
        status = play_dropped(options, status);
        if (stopped()) {
            break;
        }
        open_at_once = window_take_after_run() == AfterRun::open_replay;
    }
    window_close();
    return status;
}

}  // namespace

bool leaves_the_replay_to_the_person(const RunOptions& options) {
    const bool no_replay = !options.has_replay ||
                           (options.replay_bytes &&
                            (!options.replay_bytes->readable || is_empty(*options.replay_bytes)));
    return no_replay && options.record_path.empty() && options.input_path.empty() &&
           options.dump_path.empty() && options.png_path.empty() && options.trace_path.empty() &&
           options.export_paths.empty();
}

int play_in_window(const RunOptions& options, const std::vector<ScriptEntry>& script) {
    if (leaves_the_replay_to_the_person(options) && window_host().has_display()) {
        return start_screen_session(options, start_note(options), false);
    }
    int status = run_in_window(options, script);
    if (options.has_replay && options.replay_bytes && options.replay_bytes->readable) {
        remember_replay(options.replay_path, left_at());
    }
    status = play_dropped(options, status);
    // Asked for during the run: the start screen, whose replays write none of
    // the command line's outputs.
    if (const AfterRun after = window_take_after_run();
        after != AfterRun::replay_end && !stopped()) {
        return start_screen_session(window_run(options), "", after == AfterRun::open_replay);
    }
    window_close();
    return status;
}

}  // namespace zephyra

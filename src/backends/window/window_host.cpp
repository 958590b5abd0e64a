// SPDX-License-Identifier: GPL-2.0-or-later
// The window back end's record of host procedures and its start and end. The
// window is a face of the player (player/player.h): the host procedures hand the
// player its work, and the player has the window take its host's events
// (window_events.cpp) and show the picture (window_present.cpp).
#include "backends/window/window_host.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "backends/window/window_audio.h"
#include "backends/window/window_clip.h"
#include "backends/window/window_display.h"
#include "backends/window/window_display_loss.h"
#include "backends/window/window_events.h"
#include "backends/window/window_present.h"
#include "backends/window/window_session.h"
#include "backends/window/window_volume.h"
#include "backends/window/window_wayland_seat.h"
#include "face/face_state.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "player/player.h"
#include "shared/program_state.h"

namespace zephyra {

WindowSession window_session;
WindowRuns window_runs;

namespace {

constexpr int EXIT_NO_WINDOW = 1;

// Ends the host library at exit when the program never opened its window.
struct VideoShutdown {
    ~VideoShutdown() {
        if (window_session.video_ready) {
            SDL_Quit();
        }
    }
};
VideoShutdown video_shutdown;

bool try_video(const char* driver) {
    // The program caught the stop signals before it started (host/signals.h);
    // the host library's handlers would make a signal a quit event, which a run
    // takes for the window closed, and a start screen for Esc: status 0.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (driver != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

const char* environment(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The desktop's name for the window under Wayland (its app id): the name of the
// installed desktop entry, by which the compositor finds the program's icon and
// name, as X desktops find them by the window's class. The host library reads
// it from the environment only; a value the person set is kept.
void name_wayland_window() {
    if (environment("SDL_VIDEO_WAYLAND_WMCLASS") == nullptr) {
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZEPHYRA_APP_ID, 1);
    }
}

// The desktops tried, in order. A Wayland session comes first, natively: on a
// high-DPI screen the window then draws every pixel of the screen itself, where
// through the session's X server (XWayland) the compositor would enlarge a
// picture made at a quarter of them, blurring the pixels the program keeps
// exact. The X server, or a plain X display, is the fallback.
struct Desktop {
    const char* driver;
    const char* variable;
    const char* called;
};
constexpr std::array<Desktop, 2> DESKTOPS = {{
    {"wayland", "WAYLAND_DISPLAY", "the Wayland display "},
    {"x11", "DISPLAY", "the X display "},
}};

constexpr std::string_view NO_SEAT = " offers no keyboard or mouse";

// The host library falls back to an invisible display when no desktop answers;
// we take only a desktop, unless the environment names a driver itself. When
// none answers, `reason` says what was tried.
bool init_video(std::string& reason) {
    name_wayland_window();
    if (const char* named = environment("SDL_VIDEODRIVER")) {
        if (std::string_view(named) == "wayland" &&
            ask_wayland_compositor() == WaylandAnswer::no_seat) {
            reason = std::string("SDL_VIDEODRIVER=wayland: the compositor") + std::string(NO_SEAT);
            return false;
        }
        if (try_video(nullptr)) {
            return true;
        }
        reason = std::string("SDL_VIDEODRIVER=") + named + ": " + SDL_GetError();
        return false;
    }
    std::string unanswered;
    for (const Desktop& desktop : DESKTOPS) {
        const char* name = environment(desktop.variable);
        if (name == nullptr) {
            continue;
        }
        const std::string called = std::string(desktop.called) + name;
        const bool wayland = std::string_view(desktop.driver) == "wayland";
        if (wayland && ask_wayland_compositor() == WaylandAnswer::no_seat) {
            unanswered += (unanswered.empty() ? "" : "; ") + called + std::string(NO_SEAT);
            continue;
        }
        if (try_video(desktop.driver)) {
            return true;
        }
        unanswered += (unanswered.empty() ? "" : "; ") + called + " did not answer";
    }
    reason = unanswered.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : unanswered;
    return false;
}

void report_no_display(const std::string& reason) {
    static bool reported = false;
    if (!reported) {
        std::fprintf(stderr,
                     "zephyra: no display found (%s); --headless renders without a window\n",
                     reason.c_str());
        reported = true;
    }
}

bool has_display() {
    if (window_session.video_ready) {
        return true;
    }
    if (std::string reason; !init_video(reason)) {
        report_no_display(reason);
        return false;
    }
    window_session.video_ready = true;
    return true;
}

// Closes the window and ends the host library (which a lost display is left to).
void close_window_now() {
    stop_clip_export();
    audio_close();
    display_close();
    window_runs.kept_open = false;
    // After the display was lost the host library is left as it is: ending it
    // would talk to the dead server on connections of its own, which Xlib would
    // answer by ending the process.
    if (window_session.video_ready && !display_lost()) {
        SDL_Quit();
    }
    window_session.video_ready = false;
}

constexpr Face WINDOW_FACE{
    .refresh = refresh_window,
    .show = show_window,
    .take_events = take_events,
    .show_state = show_player_state,
    .act = act_on_window_action,
    .frame_interval = frame_interval,
    .poll_interval = std::chrono::milliseconds(1),
    .shortest_wait = std::chrono::milliseconds(1),
    .holds_after_interrupt = false,
};

// A new run in the window: the player's session starts afresh (its speed, its
// replay's length, its settings); the window's own state too, but for the host
// library's video and the session's note (set before the window opened), which
// outlast it.
void start_window_session(const HostSettings& settings) {
    const bool video_ready = window_session.video_ready;
    std::string note = std::move(window_session.note);
    window_session = WindowSession{};
    window_session.video_ready = video_ready;
    window_session.note = std::move(note);
    // A window kept open from the last run hears of no pointer entering it.
    window_session.pointer_over = display_has_pointer();
    reset_face_state();
    start_player(WINDOW_FACE, settings);
}

// Opens the window as the settings ask; says why not if it cannot.
bool open_display_window(const HostSettings& settings) {
    std::string reason;
    if (!display_open(settings, "Zephyra", reason)) {
        std::fprintf(stderr, "zephyra: cannot open the window: %s\n", reason.c_str());
        return false;
    }
    return true;
}

void open_window(const HostSettings& settings) {
    if (!has_display() || !open_display_window(settings)) {
        end_program(EXIT_NO_WINDOW);
    }
    SDL_StopTextInput();
}

// The window opens once; a run computed again (a seek back) finds it open and
// keeps it, with its speed, pause and mouse as they were. A window kept open
// from an earlier run (the start screen, a replay dropped on it) takes the new
// run as a fresh one.
void enter_graphics() {
    const HostSettings& settings = host_settings();
    if (display_is_open() && !window_runs.kept_open) {
        // The platform's reset left the speaker silent; so must the sound be.
        audio_tone(false, 0);
        forget_shown();
        player_run_entered();
        return;
    }
    const bool reopened = window_runs.kept_open;
    window_runs.kept_open = false;
    start_window_session(settings);
    if (!reopened) {
        open_window(settings);
    }
    window_session.title.clear();
    // The picture first: opening the sound device can take a while (the host
    // library asks its sound servers in turn), and nothing sounds before the
    // first pass anyway.
    // A word about the run (a file that draws nothing, a recording's key) shows
    // in the strip as it opens.
    if (!settings.opening_note.empty()) {
        show_message_longer(settings.opening_note);
    } else if (!window_session.note.empty()) {
        show_message(window_session.note);
    }
    player_run_entered();
    if (!settings.mute && audio_format().sample_rate_hz == 0) {
        const Volume volume = window_volume_start(settings.volume_percent, settings.volume_given);
        audio_open(volume.muted ? 0 : volume.percent);
    }
    show_player_state();
}

// The window closes with the run, unless another run is to follow in it.
void leave_graphics() {
    if (window_session.captured && !display_lost()) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    window_session.captured = false;
    if (display_is_open() && (window_runs.keep_between_runs || window_runs.dropped ||
                              window_runs.after != AfterRun::replay_end)) {
        audio_tone(false, 0);
        window_runs.kept_open = true;
        return;
    }
    close_window_now();
}

// The driver's queries made while host events are handled must not take them
// again.
void poll_input() {
    if (window_session.in_host || !display_is_open()) {
        return;
    }
    player_poll();
}

// While a replay plays, the program waits for a key only at its stop prompt.
void wait_for_input() {
    if (!display_is_open()) {
        end_program(0);
    }
    const bool prompt = state.replay_active != 0;
    if (prompt != window_session.stop_prompt) {
        window_session.stop_prompt = prompt;
        show_controls();
        show_player_state();
    }
    player_wait_for_input();
}

void show_and_pace() {
    if (window_session.stop_prompt) {
        window_session.stop_prompt = false;
        show_player_state();
    }
    if (display_is_open()) {
        player_after_pass();
    }
}

void end_of_run(int exit_status) {
    if (display_is_open()) {
        player_end_of_run(exit_status);
    }
}

void speaker(bool sounding, std::uint16_t divisor) { audio_tone(sounding, divisor); }

void beep() { audio_beep(); }

// A note that starts (a recording's) shows in the strip for a while too, where
// the person looks; the title keeps it.
void show_note(std::string_view note) {
    if (window_session.note.empty() && !note.empty() && display_is_open()) {
        show_message(std::string(note));
    }
    window_session.note = note;
    if (display_is_open()) {
        show_player_state();
    }
}

constexpr Host WINDOW{
    .name = "window",
    .seeks = true,
    .has_display = has_display,
    .enter_graphics = enter_graphics,
    .leave_graphics = leave_graphics,
    .poll_input = poll_input,
    .wait_for_input = wait_for_input,
    .show_and_pace = show_and_pace,
    .speaker = speaker,
    .beep = beep,
    .end_of_run = end_of_run,
    .show_note = show_note,
};

}  // namespace

const Host& window_host() { return WINDOW; }

void window_keep_between_runs(bool keep) { window_runs.keep_between_runs = keep; }

void window_close() {
    if (display_is_open() || window_session.video_ready) {
        close_window_now();
    }
}

bool window_open_between_runs() {
    if (display_is_open()) {
        window_runs.kept_open = true;
        window_session.title = "Zephyra";
        display_set_title(window_session.title);
        return true;
    }
    if (!has_display()) {
        return false;
    }
    const bool video_ready = window_session.video_ready;
    window_session = WindowSession{};
    window_session.video_ready = video_ready;
    if (!open_display_window(host_settings())) {
        return false;
    }
    window_runs.kept_open = true;
    return true;
}

bool window_was_closed() { return window_runs.closed; }

AfterRun window_take_after_run() { return std::exchange(window_runs.after, AfterRun::replay_end); }

std::optional<std::string> window_take_dropped_replay() {
    return std::exchange(window_runs.dropped, std::nullopt);
}

}  // namespace zephyra

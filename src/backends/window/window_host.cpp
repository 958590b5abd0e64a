// The window back end's record of host procedures and its start and end. The
// window is a face of the player (player/player.h): the host procedures hand the
// player its work, and the player has the window take its host's events
// (window_events.cpp) and show the picture (window_present.cpp).
#include "backends/window/window_host.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "backends/window/window_audio.h"
#include "backends/window/window_display.h"
#include "backends/window/window_events.h"
#include "backends/window/window_present.h"
#include "backends/window/window_session.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "player/player.h"

namespace zephyra {

WindowSession window_session;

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

// The host library falls back to an invisible display when no desktop answers;
// we take only a desktop, unless the environment names a driver itself.
bool init_video() {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    if (named != nullptr && *named != '\0') {
        return try_video(nullptr);
    }
    const char* x_display = SDL_getenv("DISPLAY");
    if (x_display != nullptr && *x_display != '\0' && try_video("x11")) {
        return true;
    }
    const char* wayland_display = SDL_getenv("WAYLAND_DISPLAY");
    return wayland_display != nullptr && *wayland_display != '\0' && try_video("wayland");
}

void report_no_display() {
    static bool reported = false;
    if (!reported) {
        std::fprintf(stderr,
                     "zephyra: no display found (%s); --headless renders without a window\n",
                     SDL_GetError());
        reported = true;
    }
}

bool has_display() {
    if (window_session.video_ready) {
        return true;
    }
    if (!init_video()) {
        report_no_display();
        return false;
    }
    window_session.video_ready = true;
    return true;
}

constexpr Face WINDOW_FACE{
    .present = present,
    .stale = picture_stale,
    .take_events = take_events,
    .show_state = show_player_state,
    .act = act_on_window_action,
    .frame_interval = frame_interval,
    .poll_interval = std::chrono::milliseconds(1),
    .shortest_wait = std::chrono::milliseconds(1),
    .holds_after_interrupt = false,
};

// The window opens once; a run computed again (a seek back) finds it open and
// keeps it, with its speed, pause and mouse as they were.
void enter_graphics() {
    if (display_is_open()) {
        // The platform's reset left the speaker silent; so must the sound be.
        audio_tone(false, 0);
        window_session.shown.valid = false;
        player_run_entered();
        return;
    }
    if (!has_display()) {
        end_program(EXIT_NO_WINDOW);
    }
    const HostSettings& settings = host_settings();
    // The host's video and the session's note (shown before the window opened)
    // outlast the window.
    const bool video_ready = window_session.video_ready;
    std::string note = std::move(window_session.note);
    window_session = WindowSession{};
    window_session.video_ready = video_ready;
    window_session.note = std::move(note);
    player.replay_passes = settings.replay_passes;
    player.loop = settings.loop;
    player.exit_at_end = settings.exit_at_end;
    start_player(WINDOW_FACE, settings.passes_per_second);
    window_session.title =
        window_title(TitleView{pace_label(player.pace), false, window_session.note});
    std::string reason;
    if (!display_open(settings, window_session.title, reason)) {
        std::fprintf(stderr, "zephyra: cannot open the window: %s\n", reason.c_str());
        end_program(EXIT_NO_WINDOW);
    }
    SDL_StopTextInput();
    // The picture first: opening the sound device can take a while (the host
    // library asks its sound servers in turn), and nothing sounds before the
    // first pass anyway.
    player_run_entered();
    if (!settings.mute) {
        audio_open(settings.volume_percent);
    }
    show_player_state();
}

void leave_graphics() {
    audio_close();
    if (window_session.captured) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        window_session.captured = false;
    }
    display_close();
    if (window_session.video_ready) {
        SDL_Quit();
        window_session.video_ready = false;
    }
}

// The driver's queries made while host events are handled must not take them
// again.
void poll_input() {
    if (window_session.in_host || !display_is_open()) {
        return;
    }
    player_poll();
}

void wait_for_input() {
    if (!display_is_open()) {
        end_program(0);
    }
    player_wait_for_input();
}

void present_and_pace() {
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

void show_note(std::string_view note) {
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
    .present_and_pace = present_and_pace,
    .speaker = speaker,
    .beep = beep,
    .end_of_run = end_of_run,
    .show_note = show_note,
};

}  // namespace

const Host& window_host() { return WINDOW; }

}  // namespace zephyra

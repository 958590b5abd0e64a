// How the window back end runs. Host events are taken from the queue whenever the
// program looks for input (at most once a millisecond, so a fast pace does not
// spend its time asking) and while it waits: keys become BIOS key presses in the
// type-ahead buffer unless they are the window's own hotkeys, mouse motion and
// buttons go to the driver stand-in, and closing the window or a terminal signal
// ends the program. After each tracking pass the picture is shown if it changed
// (at most once per display refresh) and the back end sleeps until the next
// pass is due; pausing, fast-forward and the pace steps act here. Waiting for
// live input sleeps on the event queue. Nothing here ever spins.
#include "platform/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/adapter_memory.h"
#include "platform/audio_output.h"
#include "platform/host_settings.h"
#include "platform/input_script.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/signals.h"
#include "platform/video.h"
#include "platform/window_display.h"
#include "platform/window_keys.h"
#include "platform/window_mouse.h"
#include "platform/window_pace.h"
#include "platform/window_picture.h"
#include "platform/window_screenshot.h"

namespace zephyra {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(1);
// Waiting for input wakes now and then even when nothing happens; it costs
// nothing measurable and keeps the back end robust against a lost wake-up.
constexpr int IDLE_WAIT_MS = 500;
constexpr int EXIT_NO_WINDOW = 1;

// What was last presented, to tell whether the picture changed since.
struct Shown {
    std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> memory{};
    int colour = -1;
    bool cursor_shown = false;
    DriverCursor cursor{};
    std::int16_t pointer_x = 0;
    std::int16_t pointer_y = 0;
    bool valid = false;  // false: present at the next chance whatever the picture
};

struct Session {
    bool video_ready = false;  // the host's video is initialised
    bool in_host = false;      // handling host events: the driver's queries must not recurse
    bool captured = false;     // the mouse belongs to the window
    std::uint16_t buttons = 0;
    std::uint16_t swallowed = 0;  // buttons whose press captured the mouse; their release too
    MotionRemainder remainder{};
    bool paused = false;
    bool fast_forward = false;
    std::uint32_t pace = DEFAULT_PASSES_PER_SECOND;
    Clock::time_point next_pass_due{};
    Clock::time_point last_present{};
    Clock::time_point last_pump{};
    std::string title;
    std::string note;
    Shown shown{};
};

Session session;

// Ends the host library at exit when the program never opened its window.
struct VideoShutdown {
    ~VideoShutdown() {
        if (session.video_ready) {
            SDL_Quit();
        }
    }
};
VideoShutdown video_shutdown;

struct HostGuard {
    HostGuard() { session.in_host = true; }
    ~HostGuard() { session.in_host = false; }
    HostGuard(const HostGuard&) = delete;
    HostGuard& operator=(const HostGuard&) = delete;
};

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

MouseStatus pointer_now() {
    const HostGuard guard;
    return driver_status();
}

CursorView cursor_view(const MouseStatus& pointer) {
    return CursorView{mouse_driver_installed() && driver_cursor_visible(), &driver_cursor(),
                      pointer.x, pointer.y};
}

bool picture_changed(const Shown& shown, const MouseStatus& pointer) {
    const CursorView view = cursor_view(pointer);
    if (!shown.valid || shown.colour != selected_foreground_colour() ||
        shown.cursor_shown != view.shown ||
        std::memcmp(shown.memory.data(), adapter_memory.data(), adapter_memory.size()) != 0) {
        return true;
    }
    if (!view.shown) {
        return false;
    }
    const DriverCursor& cursor = driver_cursor();
    return shown.pointer_x != pointer.x || shown.pointer_y != pointer.y ||
           shown.cursor.custom_shape != cursor.custom_shape || shown.cursor.masks != cursor.masks ||
           shown.cursor.hot_x != cursor.hot_x || shown.cursor.hot_y != cursor.hot_y;
}

void present() {
    const MouseStatus pointer = pointer_now();
    const CursorView view = cursor_view(pointer);
    display_present(view);
    Shown& shown = session.shown;
    shown.memory = adapter_memory;
    shown.colour = selected_foreground_colour();
    shown.cursor_shown = view.shown;
    shown.cursor = driver_cursor();
    shown.pointer_x = pointer.x;
    shown.pointer_y = pointer.y;
    shown.valid = true;
    session.last_present = Clock::now();
}

Clock::duration frame_interval() {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / display_refresh_hz()));
}

bool present_due(Clock::time_point now) { return now - session.last_present >= frame_interval(); }

void present_if_changed() {
    if (picture_changed(session.shown, pointer_now())) {
        present();
    }
}

void update_title() {
    const std::string title = window_title(PaceView{
        session.pace, session.paused, session.fast_forward, session.captured, session.note});
    if (title != session.title) {
        session.title = title;
        display_set_title(title);
    }
}

void set_buttons(std::uint16_t buttons) {
    session.buttons = buttons;
    set_mouse_buttons(buttons);
}

void capture_mouse() {
    session.captured = true;
    SDL_SetRelativeMouseMode(SDL_TRUE);
    update_title();
}

void release_mouse() {
    session.captured = false;
    session.swallowed = 0;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    set_buttons(0);
    update_title();
}

void take_screenshot() {
    std::string name;
    std::string reason;
    if (save_screenshot(name, reason)) {
        std::fprintf(stderr, "zephyra: screenshot saved as %s\n", name.c_str());
    } else {
        std::fprintf(stderr, "zephyra: screenshot not saved: %s\n", reason.c_str());
    }
}

void set_paused(bool paused) {
    session.paused = paused;
    audio_hold(paused);
    session.next_pass_due = Clock::now();
    update_title();
}

void act_on_hotkey(Hotkey hotkey, bool repeat) {
    if (repeat) {
        return;
    }
    switch (hotkey) {
        case Hotkey::slower: session.pace = slower_pace(session.pace); break;
        case Hotkey::faster: session.pace = faster_pace(session.pace); break;
        case Hotkey::fast_forward: session.fast_forward = true; break;
        case Hotkey::pause: set_paused(!session.paused); break;
        case Hotkey::fullscreen: display_toggle_fullscreen(); break;
        case Hotkey::screenshot: take_screenshot(); break;
        case Hotkey::release_mouse: release_mouse(); break;
        case Hotkey::none: break;
    }
    session.next_pass_due = Clock::now();
    update_title();
}

HostKey host_key(const SDL_KeyboardEvent& event) {
    return HostKey{event.keysym.sym, event.keysym.mod};
}

void on_key_down(const SDL_KeyboardEvent& event) {
    const HostKey key = host_key(event);
    if (const Hotkey hotkey = hotkey_for(key); hotkey != Hotkey::none) {
        act_on_hotkey(hotkey, event.repeat != 0);
        return;
    }
    if (const auto press = bios_key_for(key)) {
        push_key(*press);
    }
}

void on_key_up(const SDL_KeyboardEvent& event) {
    if (event.keysym.sym == SDLK_F12 && session.fast_forward) {
        session.fast_forward = false;
        session.next_pass_due = Clock::now();
        update_title();
    }
}

std::uint16_t button_bit(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return BUTTON_LEFT;
        case SDL_BUTTON_RIGHT: return BUTTON_RIGHT;
        case SDL_BUTTON_MIDDLE: return BUTTON_MIDDLE;
        default: return 0;
    }
}

void on_button(const SDL_MouseButtonEvent& event) {
    const std::uint16_t bit = button_bit(event.button);
    if (bit == 0 || !mouse_driver_installed()) {
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (!session.captured) {
            session.swallowed = static_cast<std::uint16_t>(session.swallowed | bit);
            capture_mouse();
            return;
        }
        set_buttons(static_cast<std::uint16_t>(session.buttons | bit));
        return;
    }
    if ((session.swallowed & bit) != 0) {
        session.swallowed = static_cast<std::uint16_t>(session.swallowed & ~bit);
        return;
    }
    set_buttons(static_cast<std::uint16_t>(session.buttons & ~bit));
}

void on_motion(const SDL_MouseMotionEvent& event) {
    if (!mouse_driver_installed()) {
        return;
    }
    const Rect picture = display_picture_in_window();
    const PointerStep step =
        pointer_step(session.remainder, event.xrel, event.yrel, picture.w, picture.h);
    if (step.dx != 0 || step.dy != 0) {
        const MouseStatus pointer = driver_status();
        move_pointer_to(pointer.x + step.dx, pointer.y + step.dy);
    }
}

void on_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: end_program(0);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (session.captured) {
                release_mouse();
            }
            session.fast_forward = false;
            update_title();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: session.shown.valid = false; break;
        default: break;
    }
}

void handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: end_program(stop_signal_status());
        case SDL_WINDOWEVENT: on_window_event(event.window); break;
        case SDL_KEYDOWN: on_key_down(event.key); break;
        case SDL_KEYUP: on_key_up(event.key); break;
        case SDL_MOUSEMOTION: on_motion(event.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: on_button(event.button); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            display_textures_lost();
            session.shown.valid = false;
            break;
        default: break;
    }
}

void pump_events() {
    const HostGuard guard;
    session.last_pump = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle_event(event);
    }
    // A signal ends the program even when the host library did not turn it into
    // a quit event (its own handlers switched off).
    end_if_stop_signalled();
}

// Sleeps on the event queue for up to wait_ms, handling whatever arrives.
void wait_events(int wait_ms) {
    {
        const HostGuard guard;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait_ms) != 0) {
            handle_event(event);
        }
    }
    pump_events();
}

void wait_while_paused() {
    while (session.paused) {
        present_if_changed();
        wait_events(IDLE_WAIT_MS);
    }
}

// Until the next pass is due: presents a changed picture as soon as the refresh
// allows, and sleeps on the event queue in between.
void sleep_until_due() {
    for (;;) {
        const Clock::time_point now = Clock::now();
        const bool stale = picture_changed(session.shown, pointer_now());
        if (stale && present_due(now)) {
            present();
            continue;
        }
        Clock::time_point wake = session.next_pass_due;
        if (stale) {
            wake = std::min(wake, session.last_present + frame_interval());
        }
        const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        if (now >= session.next_pass_due || wait_ms <= 0 || session.paused ||
            session.fast_forward || session.pace == PACE_MAX) {
            return;
        }
        wait_events(static_cast<int>(wait_ms));
    }
}

void keep_pace() {
    const Clock::time_point now = Clock::now();
    if (session.fast_forward || session.pace == PACE_MAX) {
        if (present_due(now)) {
            present_if_changed();
        }
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / session.pace));
    session.next_pass_due += period;
    // A pass that came late (the window was dragged, a screenshot was written)
    // does not make the following ones rush to catch up.
    if (session.next_pass_due < now - period) {
        session.next_pass_due = now;
    }
    sleep_until_due();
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
    if (session.video_ready) {
        return true;
    }
    if (!init_video()) {
        report_no_display();
        return false;
    }
    session.video_ready = true;
    return true;
}

void enter_graphics() {
    if (!has_display()) {
        end_program(EXIT_NO_WINDOW);
    }
    const HostSettings& settings = host_settings();
    std::string reason;
    if (!display_open(settings, reason)) {
        std::fprintf(stderr, "zephyra: cannot open the window: %s\n", reason.c_str());
        end_program(EXIT_NO_WINDOW);
    }
    SDL_StopTextInput();
    session.captured = false;
    session.buttons = 0;
    session.swallowed = 0;
    session.remainder = MotionRemainder{};
    session.paused = false;
    session.fast_forward = false;
    session.pace = settings.passes_per_second;
    session.shown = Shown{};
    session.title.clear();
    update_title();
    if (!settings.mute) {
        audio_open(settings.volume_percent);
    }
    audio_hold(false);
    present();
    session.next_pass_due = Clock::now();
}

void leave_graphics() {
    audio_close();
    if (session.captured) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        session.captured = false;
    }
    display_close();
    if (session.video_ready) {
        SDL_Quit();
        session.video_ready = false;
    }
}

void poll_input() {
    if (session.in_host || !display_is_open() || Clock::now() - session.last_pump < POLL_INTERVAL) {
        return;
    }
    pump_events();
}

void wait_for_input() {
    if (apply_next_script_group()) {
        return;
    }
    if (!display_is_open()) {
        end_program(0);
    }
    present_if_changed();
    wait_events(IDLE_WAIT_MS);
}

void pass_done() {
    if (!display_is_open()) {
        return;
    }
    poll_input();
    if (session.paused) {
        wait_while_paused();
    }
    keep_pace();
}

void speaker(bool sounding, std::uint16_t divisor) { audio_tone(sounding, divisor); }

void beep() { audio_beep(); }

void show_note(std::string_view note) {
    session.note = note;
    update_title();
}

constexpr Host WINDOW{
    .name = "window",
    .has_display = has_display,
    .enter_graphics = enter_graphics,
    .leave_graphics = leave_graphics,
    .poll_input = poll_input,
    .wait_for_input = wait_for_input,
    .present_and_pace = pass_done,
    .speaker = speaker,
    .beep = beep,
    .show_note = show_note,
};

}  // namespace

const Host& window_host() { return WINDOW; }

}  // namespace zephyra

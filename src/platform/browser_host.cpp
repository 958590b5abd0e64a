// How the browser back end runs. The engine is one blocking call stack; the
// browser's own work (drawing, input events, timers, the page's scripts) happens
// only while the engine waits in page_wait, which ASYNCIFY suspends and resumes.
// The engine waits where the window sleeps: between passes to keep the pace,
// while paused, and when the program waits for live input. The page's events
// arrive meanwhile through the entry points at the end of this file, as the PC's
// keyboard and mouse interrupts did: keys go into the type-ahead buffer, motion
// and buttons to the driver stand-in; the player's controls change the pace or
// pause; and a request for a new run (a load, a seek, a restart) ends the current
// one at its next wait.
//
// A seek to pass N is a new run from the start, computed unseen and unheard at
// full speed until pass N is done (the browser gets a turn now and then, so the
// page stays responsive), then paused there with its picture shown. Live input
// plays no part in it: a run that waits for live input before pass N stops
// seeking there.
//
// The picture is presented when it changed, at most once per display refresh;
// after every wait the page's copy of the frame is the adapter's memory as the
// engine left it, and after the run it is the run's last frame.
#include "platform/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/adapter_memory.h"
#include "platform/browser_keys.h"
#include "platform/browser_page.h"
#include "platform/browser_tone.h"
#include "platform/host_settings.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/run_hook.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "platform/window_mouse.h"
#include "platform/window_pace.h"
#include "platform/window_picture.h"

namespace zephyra {

namespace {

// Most displays refresh 60 times a second; the page draws no more often.
constexpr double REFRESH_MS = 1000.0 / 60.0;
// Waiting for input or while paused wakes now and then even when nothing happens.
constexpr double IDLE_WAIT_MS = 500.0;
// Browsers hold back timers shorter than about 4 ms once they follow one another;
// passes due sooner than that run at once, and the pace is kept on average.
constexpr double SHORTEST_WAIT_MS = 4.0;
// A pace that fell further behind than this (a busy tab) starts afresh instead of
// rushing to catch up.
constexpr double LATE_SLACK_MS = 100.0;
// While seeking, the browser gets a turn this often; the clock is read every so
// many passes, as reading it costs more than a pass.
constexpr double SEEK_TURN_MS = 50.0;
constexpr std::uint64_t SEEK_CLOCK_PASSES = 64;
constexpr double NO_TIMEOUT = -1.0;

constexpr std::size_t PICTURE_PIXELS = std::size_t{PICTURE_WIDTH} * PICTURE_HEIGHT;
constexpr std::size_t KEY_TEXT_BYTES = 32;

// Bits of the page's modifier mask for a key event.
constexpr int MODIFIER_SHIFT = 1;
constexpr int MODIFIER_CTRL = 2;
constexpr int MODIFIER_ALT = 4;
constexpr int MODIFIER_META = 8;
constexpr int MODIFIER_CAPS_LOCK = 16;
constexpr int MODIFIER_NUM_LOCK = 32;

// A run the page asked for and that has not begun yet.
struct Request {
    bool asked = false;
    BrowserRun run{};
    bool seek = false;
    std::uint64_t seek_to = 0;
};

struct Session {
    Request request{};
    bool running = false;   // between browser_next_run and browser_run_ended
    bool replaced = false;  // the page asked for another run: this one ends at its next wait
    bool in_graphics = false;
    bool seeking = false;
    std::uint64_t seek_to = 0;  // the pass the seek stops after
    bool paused = false;
    bool fast_forward = false;
    std::uint32_t pace = DEFAULT_PASSES_PER_SECOND;  // or PACE_MAX
    double next_pass_due_ms = 0.0;
    double last_present_ms = 0.0;
    double last_turn_ms = 0.0;  // when the engine last gave the browser a turn
    bool picture_dirty = true;  // a pass or the pointer may have changed the picture
    bool shown_valid = false;   // shown_pixels holds what the page shows
    bool captured = false;      // the pointer is locked to the picture
    std::uint16_t buttons = 0;
    MotionRemainder remainder{};
    bool sounding = false;  // the speaker as the program left it
    std::uint16_t divisor = 0;
    std::int32_t volume_percent = DEFAULT_VOLUME_PERCENT;
    double sample_rate_hz = 0.0;  // of the page's audio; 0 until a click or key starts it
};

Session session;

// The page reads these: the picture it shows (RGBA), the frame as of the engine's
// last wait, and the texts of the key event it passes on (code, then key).
std::array<std::uint32_t, PICTURE_PIXELS> shown_pixels{};
std::array<std::uint32_t, PICTURE_PIXELS> composed_pixels{};
std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> page_frame{};
std::array<char, 2 * KEY_TEXT_BYTES> key_text{};

double now_ms() { return emscripten_get_now(); }

// compose_picture gives 0xAARRGGBB; the page's image data wants the bytes R, G,
// B, A in memory, which the little-endian wasm stores as 0xAABBGGRR.
std::uint32_t rgba_of(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

void compose(bool with_cursor) {
    const MouseStatus pointer = driver_status();
    const CursorView view{with_cursor && mouse_driver_installed() && driver_cursor_visible(),
                          &driver_cursor(), pointer.x, pointer.y};
    compose_picture(adapter_memory, foreground_rgb(selected_foreground_colour()), view,
                    composed_pixels);
    for (std::uint32_t& pixel : composed_pixels) {
        pixel = rgba_of(pixel);
    }
}

void show_composed() {
    shown_pixels = composed_pixels;
    session.shown_valid = true;
    page_present(reinterpret_cast<const std::uint8_t*>(shown_pixels.data()));
    session.last_present_ms = now_ms();
}

void present_if_changed() {
    session.picture_dirty = false;
    compose(true);
    if (!session.shown_valid || composed_pixels != shown_pixels) {
        show_composed();
    }
}

int status_flags() {
    int flags = 0;
    flags |= session.in_graphics ? PAGE_RUNNING : 0;
    flags |= session.paused ? PAGE_PAUSED : 0;
    flags |= session.fast_forward ? PAGE_FAST_FORWARD : 0;
    flags |= session.seeking ? PAGE_SEEKING : 0;
    flags |= session.captured ? PAGE_CAPTURED : 0;
    return flags;
}

void report_status() {
    page_status(static_cast<double>(passes_finished()), static_cast<double>(session.pace),
                status_flags());
}

void give_browser_turn(double timeout_ms) {
    if (session.in_graphics) {
        page_frame = adapter_memory;
    }
    report_status();
    page_wait(timeout_ms);
    session.last_turn_ms = now_ms();
}

// A wait inside a run, which ends there if the page asked for another run.
void wait_in_run(double timeout_ms) {
    give_browser_turn(timeout_ms);
    if (session.replaced) {
        end_program(0);
    }
}

void send_tone() {
    if (session.seeking) {
        return;
    }
    page_tone(browser_tone_hz(session.sounding, session.divisor, session.sample_rate_hz),
              browser_tone_gain(session.volume_percent));
}

void set_paused(bool paused) {
    session.paused = paused;
    page_hold_sound(paused || session.seeking ? 1 : 0);
    session.next_pass_due_ms = now_ms();
    report_status();
}

void hold_while_paused() {
    while (session.paused) {
        present_if_changed();
        wait_in_run(IDLE_WAIT_MS);
    }
}

// The seek has its picture (or went as far as it can): shown, heard, and told.
void end_seek(bool pause_there) {
    session.seeking = false;
    session.paused = pause_there;
    page_hold_sound(pause_there ? 1 : 0);
    send_tone();
    present_if_changed();
    page_frame = adapter_memory;
    report_status();
    page_seek_done(static_cast<double>(passes_finished()));
}

void keep_page_alive_while_seeking() {
    if (passes_finished() % SEEK_CLOCK_PASSES == 0 &&
        now_ms() - session.last_turn_ms >= SEEK_TURN_MS) {
        wait_in_run(0.0);
    }
}

// At full speed the browser still gets a turn, and the picture its update, once
// per display refresh.
void turn_if_refresh_due(double now) {
    if (now - session.last_turn_ms >= REFRESH_MS) {
        present_if_changed();
        wait_in_run(0.0);
    }
}

// Until the next pass is due: presents a changed picture as soon as the refresh
// allows, and waits in between.
void wait_until_due() {
    for (;;) {
        const double now = now_ms();
        if (session.next_pass_due_ms - now < SHORTEST_WAIT_MS) {
            turn_if_refresh_due(now);
            return;
        }
        double wake_ms = session.next_pass_due_ms;
        if (session.picture_dirty) {
            if (now - session.last_present_ms >= REFRESH_MS) {
                present_if_changed();
            } else {
                wake_ms = std::min(wake_ms, session.last_present_ms + REFRESH_MS);
            }
        }
        wait_in_run(std::max(0.0, wake_ms - now));
        if (session.paused || session.fast_forward || session.pace == PACE_MAX) {
            return;
        }
    }
}

void keep_pace() {
    const double now = now_ms();
    if (session.fast_forward || session.pace == PACE_MAX) {
        turn_if_refresh_due(now);
        return;
    }
    const double period_ms = 1000.0 / session.pace;
    session.next_pass_due_ms += period_ms;
    if (session.next_pass_due_ms < now - std::max(period_ms, LATE_SLACK_MS)) {
        session.next_pass_due_ms = now;
    }
    wait_until_due();
}

void pass_done() {
    session.picture_dirty = true;
    if (session.seeking) {
        if (passes_finished() < session.seek_to) {
            keep_page_alive_while_seeking();
            return;
        }
        end_seek(true);
    }
    if (session.paused) {
        hold_while_paused();
    }
    keep_pace();
}

bool has_display() { return true; }

void enter_graphics() {
    const HostSettings& settings = host_settings();
    session.in_graphics = true;
    session.paused = false;
    session.fast_forward = false;
    session.pace = settings.passes_per_second;
    session.volume_percent = settings.volume_percent;
    session.buttons = 0;
    session.remainder = MotionRemainder{};
    session.sounding = false;
    session.shown_valid = false;
    session.picture_dirty = true;
    session.next_pass_due_ms = now_ms();
    page_hold_sound(session.seeking ? 1 : 0);
    send_tone();
    if (session.seeking && session.seek_to == 0) {
        end_seek(true);
        hold_while_paused();
        return;
    }
    if (!session.seeking) {
        present_if_changed();
    }
    report_status();
}

void leave_graphics() {
    session.in_graphics = false;
    page_tone(0.0, 0.0);
    report_status();
}

void poll_input() {}

void wait_for_input() {
    if (session.seeking) {
        end_seek(false);
    }
    present_if_changed();
    wait_in_run(IDLE_WAIT_MS);
}

void speaker(bool sounding, std::uint16_t divisor) {
    session.sounding = sounding;
    session.divisor = divisor;
    send_tone();
}

void beep() {
    if (session.seeking) {
        return;
    }
    page_bell(browser_tone_hz(true, BELL_DIVISOR, session.sample_rate_hz),
              browser_tone_gain(session.volume_percent), BELL_SECONDS * 1000.0);
}

void show_note(std::string_view note) { page_note(note.data(), note.size()); }

constexpr Host BROWSER{
    .name = "browser",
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

void act_on_hotkey(BrowserHotkey hotkey) {
    switch (hotkey) {
        case BrowserHotkey::slower: session.pace = slower_pace(session.pace); break;
        case BrowserHotkey::faster: session.pace = faster_pace(session.pace); break;
        case BrowserHotkey::fast_forward: session.fast_forward = true; break;
        case BrowserHotkey::pause: set_paused(!session.paused); break;
        case BrowserHotkey::fullscreen: page_toggle_fullscreen(); break;
        case BrowserHotkey::release_mouse: page_release_pointer(); break;
        case BrowserHotkey::none: break;
    }
    session.next_pass_due_ms = now_ms();
    report_status();
}

std::string_view key_text_part(std::size_t part) {
    const char* text = key_text.data() + part * KEY_TEXT_BYTES;
    return std::string_view(text, strnlen(text, KEY_TEXT_BYTES));
}

BrowserKey page_key(int modifiers) {
    const auto held = [modifiers](int bit) { return (modifiers & bit) != 0; };
    return BrowserKey{key_text_part(0), key_text_part(1),
                      KeyModifiers{held(MODIFIER_SHIFT), held(MODIFIER_CTRL), held(MODIFIER_ALT),
                                   held(MODIFIER_CAPS_LOCK), held(MODIFIER_NUM_LOCK)},
                      held(MODIFIER_META)};
}

// A key released: only the end of fast forward (F12 let go) concerns the player.
void key_up(const BrowserKey& key) {
    if (key.code == "F12" && session.fast_forward) {
        session.fast_forward = false;
        session.next_pass_due_ms = now_ms();
        report_status();
    }
}

bool key_down(const BrowserKey& key, bool repeat) {
    if (const BrowserHotkey hotkey = browser_hotkey_for(key); hotkey != BrowserHotkey::none) {
        if (!repeat && session.in_graphics) {
            act_on_hotkey(hotkey);
        }
        return true;
    }
    const auto press = browser_bios_key_for(key);
    if (!press || !session.in_graphics) {
        return false;
    }
    if (!session.seeking) {
        push_key(*press);
    }
    return true;
}

bool mouse_live() { return session.in_graphics && !session.seeking && mouse_driver_installed(); }

// The page's mouse buttons (0 main, 1 middle, 2 secondary) as the driver's bits.
std::uint16_t button_bit(int page_button) {
    switch (page_button) {
        case 0: return BUTTON_LEFT;
        case 1: return BUTTON_MIDDLE;
        case 2: return BUTTON_RIGHT;
        default: return 0;
    }
}

}  // namespace

const Host& browser_host() { return BROWSER; }

BrowserRun browser_next_run() {
    while (!session.request.asked) {
        give_browser_turn(NO_TIMEOUT);
    }
    const Request request = session.request;
    session.request = Request{};
    session.running = true;
    session.replaced = false;
    session.seeking = request.seek;
    session.seek_to = request.seek_to;
    return request.run;
}

void browser_run_ended(int exit_status) {
    // A run can end while entering the graphics mode (a seek to its start), and
    // then it never left it.
    if (session.in_graphics) {
        leave_graphics();
    }
    session.running = false;
    session.seeking = false;
    session.paused = false;
    session.fast_forward = false;
    report_status();
    if (session.replaced) {
        return;
    }
    if (session.captured) {
        page_release_pointer();
    }
    page_run_ended(exit_status, static_cast<double>(passes_finished()));
}

void browser_keep_final_picture() {
    if (session.replaced) {
        return;
    }
    page_frame = adapter_memory;
    compose(false);
    show_composed();
}

}  // namespace zephyra

// The entry points the page calls, only while the engine waits in page_wait.
extern "C" {

// A key went down or up; the texts of its code and key are in the buffer of
// zephyra_key_text. Returns 1 when the player took the key (the page then keeps
// it from the browser), 0 when it leaves it to the browser.
EMSCRIPTEN_KEEPALIVE int zephyra_key(int down, int modifiers, int repeat) {
    using namespace zephyra;
    const BrowserKey key = page_key(modifiers);
    if (down == 0) {
        key_up(key);
        return 0;
    }
    return key_down(key, repeat != 0) ? 1 : 0;
}

// Where the page writes a key event's code and key: two NUL-terminated UTF-8
// texts of at most 31 bytes each, the code first.
EMSCRIPTEN_KEEPALIVE char* zephyra_key_text() { return zephyra::key_text.data(); }

// The locked pointer moved by (dx, dy) CSS pixels over a picture shown
// picture_w x picture_h CSS pixels large.
EMSCRIPTEN_KEEPALIVE void zephyra_motion(double dx, double dy, double picture_w, double picture_h) {
    using namespace zephyra;
    if (!mouse_live() || !session.captured) {
        return;
    }
    const PointerStep step = pointer_step(session.remainder, dx, dy, picture_w, picture_h);
    if (step.dx != 0 || step.dy != 0) {
        const MouseStatus pointer = driver_status();
        move_pointer_to(pointer.x + step.dx, pointer.y + step.dy);
        session.picture_dirty = true;
    }
}

// A mouse button (the page's numbering) went down or up while the pointer is locked.
EMSCRIPTEN_KEEPALIVE void zephyra_button(int page_button, int down) {
    using namespace zephyra;
    const std::uint16_t bit = button_bit(page_button);
    if (!mouse_live() || !session.captured || bit == 0) {
        return;
    }
    session.buttons =
        static_cast<std::uint16_t>(down != 0 ? session.buttons | bit : session.buttons & ~bit);
    set_mouse_buttons(session.buttons);
}

// The pointer was locked to the picture, or let go (Esc, leaving the tab).
EMSCRIPTEN_KEEPALIVE void zephyra_capture(int captured) {
    using namespace zephyra;
    session.captured = captured != 0;
    if (!session.captured) {
        session.buttons = 0;
        session.remainder = MotionRemainder{};
        if (session.in_graphics) {
            set_mouse_buttons(0);
        }
    }
    report_status();
}

// The page lost the keyboard: a held fast forward ends.
EMSCRIPTEN_KEEPALIVE void zephyra_focus_lost() {
    using namespace zephyra;
    session.fast_forward = false;
    report_status();
}

EMSCRIPTEN_KEEPALIVE void zephyra_set_paused(int paused) {
    using namespace zephyra;
    if (session.in_graphics && !session.seeking) {
        set_paused(paused != 0);
    }
}

// One pace step slower (direction < 0) or faster.
EMSCRIPTEN_KEEPALIVE void zephyra_step_pace(int direction) {
    using namespace zephyra;
    act_on_hotkey(direction < 0 ? BrowserHotkey::slower : BrowserHotkey::faster);
}

// Passes a second; 0: full speed.
EMSCRIPTEN_KEEPALIVE void zephyra_set_pace(double passes_per_second) {
    using namespace zephyra;
    session.pace = static_cast<std::uint32_t>(passes_per_second);
    session.next_pass_due_ms = now_ms();
    report_status();
}

// The page's audio runs (after the first click or key) at this sample rate.
EMSCRIPTEN_KEEPALIVE void zephyra_audio_ready(double sample_rate_hz) {
    using namespace zephyra;
    session.sample_rate_hz = sample_rate_hz;
    if (session.in_graphics) {
        send_tone();
    }
}

// A new run of the replay at BROWSER_REPLAY_PATH, in place of any run now going:
// the seed (taken to 16 bits), passes a second (0: full speed), the pass after
// which the run ends (0: none), the pass to seek to (negative: no seek), whether a
// mouse driver answers, and the volume (0-100).
EMSCRIPTEN_KEEPALIVE void zephyra_request_run(double seed, double passes_per_second,
                                              double pass_limit, double seek_to, int mouse,
                                              int volume_percent) {
    using namespace zephyra;
    Request& request = session.request;
    request.asked = true;
    request.run.seed = static_cast<std::uint16_t>(static_cast<std::uint32_t>(seed) & 0xFFFFu);
    request.run.passes_per_second = static_cast<std::uint32_t>(passes_per_second);
    request.run.pass_limit = static_cast<std::uint64_t>(pass_limit);
    request.run.mouse = mouse != 0;
    request.run.volume_percent = volume_percent;
    request.seek = seek_to >= 0.0;
    request.seek_to = request.seek ? static_cast<std::uint64_t>(seek_to) : 0;
    if (session.running) {
        session.replaced = true;
    }
}

// The frame buffer as of the engine's last wait (after a run: its last frame),
// 16,384 bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zephyra_frame() { return zephyra::page_frame.data(); }
}

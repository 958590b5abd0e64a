// SPDX-License-Identifier: GPL-2.0-or-later
// How the browser back end runs. The engine is one blocking call stack; the
// browser's own work (drawing, input events, timers, the page's scripts) happens
// only while the engine waits in page_wait, which ASYNCIFY suspends and resumes.
// The page is a face of the player (player/player.h): the player keeps the pace,
// pauses, seeks and holds the end, and has the page take its events by waiting
// in page_wait, where the window sleeps on its event queue. The page's events
// arrive meanwhile through the entry points at the end of this file: keys, mouse
// motion and buttons are live input, handed over as the window hands its own
// (platform/live_input.h); the player's controls become player actions, which
// the player makes once the wait returns, in the engine's own course. A new
// replay (a load) ends the run the same way, and the entry point starts the next.
//
// The picture is presented when it changed, at most once per display refresh;
// after every wait the page's copy of the frame is the adapter's memory as the
// engine left it.
#include "backends/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "backends/browser/browser_keys.h"
#include "backends/browser/browser_page.h"
#include "backends/browser/browser_tone.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "platform/adapter_memory.h"
#include "platform/live_input.h"
#include "platform/mouse_driver.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "player/player.h"
#include "shell/checkpoints.h"
#include "view/picture.h"
#include "view/pointer_motion.h"
#include "view/shown_picture.h"

namespace zephyra {

namespace {

// Most displays refresh 60 times a second; the page draws no more often.
constexpr auto REFRESH = std::chrono::microseconds(16'667);
// Browsers hold back timers shorter than about 4 ms once they follow one another;
// passes due sooner than that run at once, and the pace is kept on average.
constexpr auto SHORTEST_WAIT = std::chrono::milliseconds(4);
constexpr double NO_TIMEOUT = -1.0;
// A seek runs ahead in slices this long between the page's turns: with the turn
// itself (the engine's stack put away and taken up again, the page's work) the
// page never waits longer than for a 50 ms task of its own (bench/web_seek_pause.mjs).
constexpr auto SEEK_TURN = std::chrono::milliseconds(16);

constexpr std::size_t PICTURE_PIXELS = std::size_t{PICTURE_WIDTH} * PICTURE_HEIGHT;
constexpr std::size_t KEY_TEXT_BYTES = 32;

// Bits of the page's modifier mask for a key event.
constexpr int MODIFIER_SHIFT = 1;
constexpr int MODIFIER_CTRL = 2;
constexpr int MODIFIER_ALT = 4;
constexpr int MODIFIER_META = 8;
constexpr int MODIFIER_CAPS_LOCK = 16;
constexpr int MODIFIER_NUM_LOCK = 32;

struct Session {
    std::optional<BrowserRun> next_run;  // a new replay the page loaded, not begun yet
    bool running = false;                // between browser_next_run and browser_run_ended
    bool replaced = false;               // a new replay: this run ends at its next wait
    bool new_replay = false;             // the next entry into the graphics mode begins its session
    bool in_graphics = false;            // the picture is up
    bool end_told = false;               // the page has heard of this run's end
    bool seek_awaited = false;           // the page waits to hear that its seek arrived
    bool shown_valid = false;            // `shown` holds what the page shows
    bool captured = false;               // the pointer is locked to the picture
    MotionRemainder remainder{};
    bool sounding = false;  // the speaker as the program left it
    std::uint16_t divisor = 0;
    std::int32_t volume_percent = DEFAULT_VOLUME_PERCENT;
    double sample_rate_hz = 0.0;  // of the page's audio; 0 until a click or key starts it
};

Session session;

// What the page shows, and the page reads these: the picture (RGBA), the frame as
// of the engine's last wait, and the texts of the key event it passes on (code,
// then key).
ShownPicture shown{};
std::array<std::uint32_t, PICTURE_PIXELS> pixels{};
std::array<std::uint32_t, PICTURE_PIXELS> preview_pixels{};
std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> page_frame{};
std::array<char, 2 * KEY_TEXT_BYTES> key_text{};

double milliseconds(PaceClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// compose_picture gives 0xAARRGGBB; the page's image data wants the bytes R, G,
// B, A in memory, which the little-endian wasm stores as 0xAABBGGRR.
std::uint32_t rgba_of(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// The picture as it stands, the driver's cursor over it while the run goes on.
ShownPicture picture_as_it_stands() { return picture_now(!player.ended); }

bool picture_stale() {
    return !session.shown_valid || !same_picture(shown, picture_as_it_stands());
}

void compose_rgba(const FrameImage& memory, int colour, const CursorView& cursor,
                  std::array<std::uint32_t, PICTURE_PIXELS>& rgba) {
    compose_picture(memory, foreground_rgb(colour), cursor, rgba);
    for (std::uint32_t& pixel : rgba) {
        pixel = rgba_of(pixel);
    }
}

void present() {
    shown = picture_as_it_stands();
    session.shown_valid = true;
    compose_rgba(shown.memory, shown.colour, cursor_of(shown), pixels);
    page_present(reinterpret_cast<const std::uint8_t*>(pixels.data()));
    page_frame = shown.memory;
}

int status_flags() {
    int flags = 0;
    flags |= session.in_graphics ? PAGE_RUNNING : 0;
    flags |= player.pace.paused ? PAGE_PAUSED : 0;
    flags |= player.pace.fast_forward ? PAGE_FAST_FORWARD : 0;
    flags |= seeking() ? PAGE_SEEKING : 0;
    flags |= player.ended ? PAGE_ENDED : 0;
    return flags;
}

void report_status() {
    page_status(static_cast<double>(passes_finished()),
                static_cast<double>(player.pace.passes_per_second), status_flags(),
                static_cast<double>(timeline_length()), static_cast<double>(player.replay_passes));
}

// The seek the page asked for is over: at its pass, or as far as the run went.
void tell_seek_done() {
    if (session.seek_awaited && !seeking() && !player.asked_seek) {
        session.seek_awaited = false;
        page_seek_done(static_cast<double>(passes_finished()));
    }
}

void tell_run_ended(int exit_status) {
    if (!session.end_told) {
        session.end_told = true;
        page_run_ended(exit_status, static_cast<double>(passes_finished()));
    }
}

void send_tone() {
    if (seeking() || player.ended) {
        page_tone(0.0, 0.0);
        return;
    }
    page_tone(browser_tone_hz(session.sounding, session.divisor, session.sample_rate_hz),
              browser_tone_gain(session.volume_percent));
}

void take_events(PaceClock::duration wait) {
    if (session.in_graphics) {
        page_frame = frame_image();
    }
    report_status();
    tell_seek_done();
    page_wait(milliseconds(wait));
}

// Silent while paused, seeking and at the end. When the run is over its last
// picture stays (without the driver's cursor) and the page hears of the end,
// once; it stays until the page loads another replay, or asks for a seek or to
// play again.
void show_state() {
    page_hold_sound(player.pace.paused || seeking() || player.ended ? 1 : 0);
    send_tone();
    report_status();
    tell_seek_done();
    if (player.ended) {
        page_frame = frame_image();
        tell_run_ended(player.end_status);
        if (session.captured) {
            page_release_pointer();
        }
    }
}

void act(PlayerAction action) {
    switch (action) {
        case PlayerAction::fullscreen: page_toggle_fullscreen(); break;
        case PlayerAction::release_mouse: page_release_pointer(); break;
        default: break;
    }
}

PaceClock::duration frame_interval() { return REFRESH; }

constexpr Face PAGE_FACE{
    .present = present,
    .stale = picture_stale,
    .take_events = take_events,
    .show_state = show_state,
    .act = act,
    .frame_interval = frame_interval,
    .poll_interval = NEVER_AT_LOOKS,
    .shortest_wait = SHORTEST_WAIT,
    .holds_after_interrupt = true,
    .seek_turn = SEEK_TURN,
};

bool has_display() { return true; }

// A run computed again (a seek back) keeps the speed, the pause and the mouse of
// the run before; a new replay starts them afresh.
void enter_graphics() {
    session.in_graphics = true;
    session.end_told = false;
    session.shown_valid = false;
    session.sounding = false;
    session.remainder = MotionRemainder{};
    if (session.new_replay) {
        session.new_replay = false;
        const HostSettings& settings = host_settings();
        start_player(PAGE_FACE, settings);
        session.volume_percent = settings.volume_percent;
    }
    player_run_entered();
}

void leave_graphics() {
    session.in_graphics = false;
    page_tone(0.0, 0.0);
    report_status();
}

void speaker(bool sounding, std::uint16_t divisor) {
    session.sounding = sounding;
    session.divisor = divisor;
    send_tone();
}

void beep() {
    if (seeking()) {
        return;
    }
    page_bell(browser_tone_hz(true, BELL_DIVISOR, session.sample_rate_hz),
              browser_tone_gain(session.volume_percent), BELL_SECONDS * 1000.0);
}

void show_note(std::string_view note) { page_note(note.data(), note.size()); }

constexpr Host BROWSER{
    .name = "browser",
    .seeks = true,
    .has_display = has_display,
    .enter_graphics = enter_graphics,
    .leave_graphics = leave_graphics,
    .poll_input = player_poll,
    .wait_for_input = player_wait_for_input,
    .present_and_pace = player_after_pass,
    .speaker = speaker,
    .beep = beep,
    .end_of_run = player_end_of_run,
    .show_note = show_note,
};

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

// Live input reaches a run that is playing; while it seeks or has ended, no one
// is there to take it.
bool input_wanted() { return session.in_graphics && !player.ended && !seeking(); }

// What became of a key the page passed on: left to the browser, typed into the
// program, or kept from the browser all the same (a hotkey; a key of the
// program's while no one takes it, seeking or at the end).
enum class KeyUse : std::uint8_t { browser = 0, program = 1, kept = 2 };

KeyUse key_down(const BrowserKey& key, bool repeat) {
    if (const PlayerAction action = browser_hotkey_for(key); action != PlayerAction::none) {
        if (!repeat && session.in_graphics) {
            player_act(action);
            // The page hears when a seek or a step of the keys arrives, as of its own.
            session.seek_awaited = session.seek_awaited || player.asked_seek.has_value();
        }
        return KeyUse::kept;
    }
    const auto press = browser_bios_key_for(key);
    if (!press || !session.in_graphics) {
        return KeyUse::browser;
    }
    if (input_wanted()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::key, .key = *press});
        return KeyUse::program;
    }
    return KeyUse::kept;
}

KeyUse key_event(int down, int modifiers, int repeat) {
    const BrowserKey key = page_key(modifiers);
    if (down == 0) {
        // A released key: only the end of fast forward (F12 let go) concerns the player.
        if (key.code == "F12" && session.in_graphics) {
            player_feed(PaceInput::fast_forward_off);
        }
        return KeyUse::browser;
    }
    return key_down(key, repeat != 0);
}

bool mouse_wanted() { return input_wanted() && session.captured && mouse_driver_installed(); }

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
    while (!session.next_run) {
        report_status();
        page_wait(NO_TIMEOUT);
    }
    const BrowserRun run = *session.next_run;
    session.next_run.reset();
    session.running = true;
    session.replaced = false;
    session.new_replay = true;
    session.end_told = false;
    player.asked_seek.reset();
    player.asked_end.reset();
    return run;
}

void browser_run_ended(int exit_status) {
    if (session.in_graphics) {
        leave_graphics();
    }
    session.running = false;
    report_status();
    // A run that ended before its picture (a replay that cannot be read) has
    // not told the page yet.
    if (!session.replaced) {
        session.seek_awaited = session.seek_awaited && seeking();
        if (session.seek_awaited) {
            session.seek_awaited = false;
            page_seek_done(static_cast<double>(passes_finished()));
        }
        tell_run_ended(exit_status);
    }
}

}  // namespace zephyra

// The entry points the page calls, only while the engine waits in page_wait.
extern "C" {

// A key went down or up; the texts of its code and key are in the buffer of
// zephyra_key_text. Returns 1 when the player took the key (the page then keeps
// it from the browser), 0 when it leaves it to the browser.
EMSCRIPTEN_KEEPALIVE int zephyra_key(int down, int modifiers, int repeat) {
    using namespace zephyra;
    return key_event(down, modifiers, repeat) == KeyUse::browser ? 0 : 1;
}

// As zephyra_key, telling what became of the key: 0 left to the browser, 1 typed
// into the program, 2 kept from the browser all the same (a hotkey).
EMSCRIPTEN_KEEPALIVE int zephyra_key_use(int down, int modifiers, int repeat) {
    using namespace zephyra;
    return static_cast<int>(key_event(down, modifiers, repeat));
}

// Where the page writes a key event's code and key: two NUL-terminated UTF-8
// texts of at most 31 bytes each, the code first.
EMSCRIPTEN_KEEPALIVE char* zephyra_key_text() { return zephyra::key_text.data(); }

// The locked pointer moved by (dx, dy) CSS pixels over a picture shown
// picture_w x picture_h CSS pixels large.
EMSCRIPTEN_KEEPALIVE void zephyra_motion(double dx, double dy, double picture_w, double picture_h) {
    using namespace zephyra;
    if (!mouse_wanted()) {
        return;
    }
    const PointerStep step = pointer_step(session.remainder, dx, dy, picture_w, picture_h);
    if (step.dx != 0 || step.dy != 0) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::motion, .dx = step.dx, .dy = step.dy});
    }
}

// A mouse button (the page's numbering) went down or up while the pointer is locked.
EMSCRIPTEN_KEEPALIVE void zephyra_button(int page_button, int down) {
    using namespace zephyra;
    const std::uint16_t bit = button_bit(page_button);
    if (!mouse_wanted() || bit == 0) {
        return;
    }
    const auto kind = down != 0 ? LiveInput::Kind::button_down : LiveInput::Kind::button_up;
    take_live_input(LiveInput{.kind = kind, .button = bit});
}

// The pointer was locked to the picture, or let go (Esc, leaving the tab).
EMSCRIPTEN_KEEPALIVE void zephyra_capture(int captured) {
    using namespace zephyra;
    session.captured = captured != 0;
    session.remainder = MotionRemainder{};
    if (!session.captured && input_wanted() && mouse_driver_installed()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::buttons_free});
    }
    report_status();
}

// The page lost the keyboard: a held fast forward ends.
EMSCRIPTEN_KEEPALIVE void zephyra_focus_lost() {
    using namespace zephyra;
    if (session.in_graphics) {
        player_feed(PaceInput::focus_lost);
    }
}

EMSCRIPTEN_KEEPALIVE void zephyra_set_paused(int paused) {
    using namespace zephyra;
    if (session.in_graphics) {
        player_pause(paused != 0);
    }
}

// Plays on: at once, or, with a seek under way, once it arrives.
EMSCRIPTEN_KEEPALIVE void zephyra_play_on() {
    using namespace zephyra;
    if (session.in_graphics) {
        player_after_seek(AfterSeek::play);
    }
}

// One pace step slower (direction < 0) or faster.
EMSCRIPTEN_KEEPALIVE void zephyra_step_pace(int direction) {
    using namespace zephyra;
    if (session.in_graphics) {
        player_act(direction < 0 ? PlayerAction::slower : PlayerAction::faster);
    }
}

// Passes a second; 0: full speed. The pace counts afresh from now.
EMSCRIPTEN_KEEPALIVE void zephyra_set_pace(double passes_per_second) {
    using namespace zephyra;
    if (session.in_graphics) {
        player_set_speed(static_cast<std::uint32_t>(passes_per_second));
    }
}

// The page's audio runs (after the first click or key) at this sample rate.
EMSCRIPTEN_KEEPALIVE void zephyra_audio_ready(double sample_rate_hz) {
    using namespace zephyra;
    session.sample_rate_hz = sample_rate_hz;
    if (session.in_graphics) {
        send_tone();
    }
}

// A new replay at BROWSER_REPLAY_PATH, in place of any run now going: the seed
// (taken to 16 bits), passes a second (0: full speed), the pass after which the
// run ends (0: none), whether a mouse driver answers, the volume (0-100), the
// pass the run opens after, whether it plays on from there (or holds), and
// whether it plays again from its start at its end.
EMSCRIPTEN_KEEPALIVE void zephyra_load(double seed, double passes_per_second, double pass_limit,
                                       int mouse, int volume_percent, double start_at, int autoplay,
                                       int loop) {
    using namespace zephyra;
    BrowserRun run;
    run.seed = static_cast<std::uint16_t>(static_cast<std::uint32_t>(seed) & 0xFFFFu);
    run.passes_per_second = static_cast<std::uint32_t>(passes_per_second);
    run.pass_limit = static_cast<std::uint64_t>(pass_limit);
    run.mouse = mouse != 0;
    run.volume_percent = volume_percent;
    run.start_at = static_cast<std::uint64_t>(start_at);
    run.autoplay = autoplay != 0;
    run.loop = loop != 0;
    session.next_run = run;
    if (session.running) {
        session.replaced = true;
        player_ask_end(0);
    }
}

// Moves the run to the picture after `passes` passes and holds there (play != 0:
// plays on from there); 0 when there is no run to move.
EMSCRIPTEN_KEEPALIVE int zephyra_seek(double passes, int play) {
    using namespace zephyra;
    if (!session.running || session.replaced) {
        return 0;
    }
    player_ask_seek(static_cast<std::uint64_t>(passes),
                    play != 0 ? AfterSeek::play : AfterSeek::hold);
    session.seek_awaited = true;
    return 1;
}

// Stops a seek under way (or asked for) where it stands: the run holds at the
// pass it has reached, and the page hears of that as of any seek's arrival.
EMSCRIPTEN_KEEPALIVE void zephyra_stop_seek() {
    using namespace zephyra;
    if (session.running && !session.replaced) {
        player_act(PlayerAction::stop_seek);
    }
}

// Whether the run plays again from its start when it ends.
EMSCRIPTEN_KEEPALIVE void zephyra_set_loop(int loop) { zephyra::player.loop = loop != 0; }

// The tone's loudness, 0-100.
EMSCRIPTEN_KEEPALIVE void zephyra_set_volume(int volume_percent) {
    using namespace zephyra;
    session.volume_percent = std::clamp(volume_percent, 0, 100);
    if (session.in_graphics) {
        send_tone();
    }
}

// The picture after `passes` passes, computed on the side from the nearest
// checkpoint without disturbing the run (the timeline's preview, a poster), as
// RGBA rows at zephyra_preview_pixels. Returns the pass it shows (fewer when the
// run ends before), or -1 when there is no run to compute it from.
EMSCRIPTEN_KEEPALIVE double zephyra_preview(double passes) {
    using namespace zephyra;
    if (!session.running || session.replaced || passes < 0) {
        return -1.0;
    }
    const std::optional<PreviewPicture> preview = picture_at(static_cast<std::uint64_t>(passes));
    if (!preview) {
        return -1.0;
    }
    compose_rgba(preview->memory, preview->foreground_colour, CursorView{}, preview_pixels);
    return static_cast<double>(preview->pass);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zephyra_preview_pixels() {
    return reinterpret_cast<const std::uint8_t*>(zephyra::preview_pixels.data());
}

// The frame buffer as of the engine's last wait (after a run: its last frame),
// 16,384 bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zephyra_frame() { return zephyra::page_frame.data(); }
}

// SPDX-License-Identifier: GPL-2.0-or-later
// How the browser back end runs. The engine is one blocking call stack; the
// browser's own work (drawing, input events, timers, the page's scripts) happens
// only while the engine waits in page_wait, which ASYNCIFY suspends and resumes.
// The engine waits where the window sleeps: between passes to keep the pace
// (the window's pace machine, window_pace.h), while paused, when the program
// waits for live input, and at the end of a run, whose picture stays. The page's
// events arrive meanwhile through the entry points at the end of this file: keys,
// mouse motion and buttons are live input, handed over as the window hands its
// own (live_input.h), so they reach the program at its looks for input and are
// taped for the player; the player's controls change the pace or pause.
//
// Seeks are the player's (player.h), as in the window: the page's request is
// made at the engine's next wait, a seek back computes the run again from its
// start (RunRestart), a seek forward runs ahead, both unseen and unheard, and the
// run holds at the pass reached with its picture shown; the browser gets a turn
// now and then meanwhile, so the page stays responsive. A new replay (a load)
// ends the run at its next wait, and the entry point starts the next.
//
// The picture is presented when it changed, at most once per display refresh;
// after every wait the page's copy of the frame is the adapter's memory as the
// engine left it.
#include "backends/browser/browser_host.h"

#include <emscripten.h>

#include <array>
#include <cstring>
#include <optional>

#include "backends/browser/browser_keys.h"
#include "backends/browser/browser_page.h"
#include "backends/browser/browser_tone.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "platform/adapter_memory.h"
#include "platform/live_input.h"
#include "platform/mouse_driver.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "player/pace.h"
#include "player/player.h"
#include "view/picture.h"
#include "view/pointer_motion.h"

namespace zephyra {

namespace {

// Most displays refresh 60 times a second; the page draws no more often.
constexpr auto REFRESH = std::chrono::microseconds(16'667);
// Waiting for input, while paused and at the end wakes now and then even when
// nothing happens.
constexpr double IDLE_WAIT_MS = 500.0;
// Browsers hold back timers shorter than about 4 ms once they follow one another;
// passes due sooner than that run at once, and the pace is kept on average.
constexpr auto SHORTEST_WAIT = std::chrono::milliseconds(4);
// While seeking, the browser gets a turn this often; the clock is read every so
// many passes, as reading it costs more than a pass.
constexpr auto SEEK_TURN = std::chrono::milliseconds(50);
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

// A seek the page asked for, made at the engine's next wait.
struct SeekRequest {
    std::uint64_t passes = 0;
    AfterSeek after = AfterSeek::hold;
};

struct Session {
    std::optional<BrowserRun> next_run;  // a new replay the page loaded, not begun yet
    std::optional<SeekRequest> asked_seek;
    bool running = false;       // between browser_next_run and browser_run_ended
    bool replaced = false;      // a new replay: this run ends at its next wait
    bool new_replay = false;    // the next entry into the graphics mode begins its session
    bool in_graphics = false;   // the picture is up
    bool ended = false;         // the run is over, its picture kept (end_of_run)
    bool end_told = false;      // the page has heard of this run's end
    bool seek_awaited = false;  // the page waits to hear that its seek arrived
    PaceState pace{};
    PaceTime last_present{};
    PaceTime last_turn{};       // when the engine last gave the browser a turn
    bool picture_dirty = true;  // a pass or the pointer may have changed the picture
    bool shown_valid = false;   // shown_pixels holds what the page shows
    bool captured = false;      // the pointer is locked to the picture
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

double milliseconds(PaceClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// compose_picture gives 0xAARRGGBB; the page's image data wants the bytes R, G,
// B, A in memory, which the little-endian wasm stores as 0xAABBGGRR.
std::uint32_t rgba_of(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

void compose(bool with_cursor) {
    const MouseStatus pointer = pointer_as_it_stands();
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
    session.last_present = PaceClock::now();
}

void present_if_changed() {
    session.picture_dirty = false;
    compose(!session.ended);
    if (!session.shown_valid || composed_pixels != shown_pixels) {
        show_composed();
    }
}

int status_flags() {
    int flags = 0;
    flags |= session.in_graphics ? PAGE_RUNNING : 0;
    flags |= session.pace.paused ? PAGE_PAUSED : 0;
    flags |= session.pace.fast_forward ? PAGE_FAST_FORWARD : 0;
    flags |= seeking() ? PAGE_SEEKING : 0;
    flags |= session.captured ? PAGE_CAPTURED : 0;
    flags |= session.ended ? PAGE_ENDED : 0;
    return flags;
}

void report_status() {
    page_status(static_cast<double>(passes_finished()),
                static_cast<double>(session.pace.passes_per_second), status_flags());
}

void give_browser_turn(double timeout_ms) {
    if (session.in_graphics) {
        page_frame = adapter_memory;
    }
    report_status();
    page_wait(timeout_ms);
    session.last_turn = PaceClock::now();
}

// The seek the page asked for is over: at its pass, or as far as the run went.
void tell_seek_done() {
    if (session.seek_awaited) {
        session.seek_awaited = false;
        page_seek_done(static_cast<double>(passes_finished()));
    }
}

// A wait inside a run. The run ends here if the page loaded another replay, and
// moves here if it asked for a seek (a seek back starts it again: RunRestart).
void wait_in_run(double timeout_ms) {
    give_browser_turn(timeout_ms);
    if (session.replaced) {
        end_program(0);
    }
    if (session.asked_seek) {
        const SeekRequest asked = *session.asked_seek;
        session.asked_seek.reset();
        session.seek_awaited = true;
        // An ended run goes no further: a seek past its end stays there.
        if (session.ended && asked.passes > passes_finished()) {
            tell_seek_done();
            return;
        }
        session.ended = false;
        seek_to(asked.passes, asked.after);
        report_status();
    }
}

void send_tone() {
    if (seeking() || session.ended) {
        page_tone(0.0, 0.0);
        return;
    }
    page_tone(browser_tone_hz(session.sounding, session.divisor, session.sample_rate_hz),
              browser_tone_gain(session.volume_percent));
}

void feed_pace(PaceInput input) {
    pace_feed(session.pace, input, PaceClock::now());
    page_hold_sound(session.pace.paused ? 1 : 0);
    report_status();
}

enum class SeekState : std::uint8_t { none, under_way, arrived };

// Checked at the end of every pass and at every look for input, as the player asks.
SeekState check_seek() {
    if (!seeking()) {
        return SeekState::none;
    }
    const std::optional<AfterSeek> after = seek_reached();
    if (!after) {
        return SeekState::under_way;
    }
    feed_pace(*after == AfterSeek::hold ? PaceInput::hold : PaceInput::play);
    send_tone();
    session.shown_valid = false;
    present_if_changed();
    page_frame = adapter_memory;
    report_status();
    tell_seek_done();
    return SeekState::arrived;
}

void wait_while_paused() {
    while (session.pace.paused && !seeking()) {
        present_if_changed();
        wait_in_run(IDLE_WAIT_MS);
    }
}

void keep_page_alive_while_seeking() {
    if (passes_finished() % SEEK_CLOCK_PASSES == 0 &&
        PaceClock::now() - session.last_turn >= SEEK_TURN) {
        wait_in_run(0.0);
    }
}

// Flat out, the browser still gets a turn, and the picture its update, once per
// display refresh.
void turn_if_refresh_due(PaceTime now) {
    if (now - session.last_turn >= REFRESH) {
        present_if_changed();
        wait_in_run(0.0);
    }
}

// Until the next pass is due: presents a changed picture as soon as the refresh
// allows, and waits in between.
void wait_until_due() {
    for (;;) {
        const PaceTime now = PaceClock::now();
        const std::optional<PaceTime> due = next_pass_time(session.pace);
        if (seeking()) {
            return;
        }
        if (!due) {
            wait_while_paused();
            continue;
        }
        if (*due - now < SHORTEST_WAIT) {
            turn_if_refresh_due(now);
            return;
        }
        PaceTime wake = *due;
        if (session.picture_dirty) {
            if (now - session.last_present >= REFRESH) {
                present_if_changed();
            } else {
                wake = std::min(wake, session.last_present + REFRESH);
            }
        }
        wait_in_run(milliseconds(wake - now));
    }
}

bool has_display() { return true; }

// A run computed again (a seek back) keeps the speed, the pause and the mouse of
// the run before; a new replay starts them afresh.
void enter_graphics() {
    session.in_graphics = true;
    session.ended = false;
    session.end_told = false;
    session.shown_valid = false;
    session.picture_dirty = true;
    session.sounding = false;
    session.remainder = MotionRemainder{};
    if (session.new_replay) {
        session.new_replay = false;
        const HostSettings& settings = host_settings();
        session.pace = pace_start(settings.passes_per_second, PaceClock::now());
        session.volume_percent = settings.volume_percent;
        page_hold_sound(0);
    }
    send_tone();
    if (!seeking()) {
        present_if_changed();
    }
    report_status();
}

void leave_graphics() {
    session.in_graphics = false;
    session.ended = false;
    page_tone(0.0, 0.0);
    report_status();
}

// While a seek is under way the page brings in no input: the run is given only
// what it was given before. A seek to where no pass has run yet holds at the
// run's first look.
void poll_input() {
    if (check_seek() == SeekState::arrived) {
        wait_while_paused();
    }
}

void wait_for_input() {
    // A seek that cannot go on (the run waits for input never given) stops here.
    check_seek();
    tell_seek_done();
    present_if_changed();
    wait_in_run(IDLE_WAIT_MS);
}

void present_and_pace() {
    session.picture_dirty = true;
    switch (check_seek()) {
        case SeekState::under_way: keep_page_alive_while_seeking(); return;
        case SeekState::arrived:
        case SeekState::none: break;
    }
    pace_feed(session.pace, PaceInput::pass_done, PaceClock::now());
    const std::optional<PaceTime> due = next_pass_time(session.pace);
    if (due && *due == PaceTime::min()) {
        turn_if_refresh_due(PaceClock::now());
        return;
    }
    wait_until_due();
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

void tell_run_ended(int exit_status) {
    if (!session.end_told) {
        session.end_told = true;
        page_run_ended(exit_status, static_cast<double>(passes_finished()));
    }
}

// The run is over: its last picture stays (without the driver's cursor), and the
// page hears of the end. It stays until the page loads another replay, or asks
// for a seek or to play again (which start the run again from here).
void end_of_run(int exit_status) {
    // A seek that ran past the end has arrived there.
    seek_stalled();
    if (session.replaced) {
        return;
    }
    session.ended = true;
    send_tone();
    page_frame = adapter_memory;
    present_if_changed();
    report_status();
    tell_seek_done();
    tell_run_ended(exit_status);
    if (session.captured) {
        page_release_pointer();
    }
    while (!session.replaced) {
        wait_in_run(IDLE_WAIT_MS);
    }
}

void show_note(std::string_view note) { page_note(note.data(), note.size()); }

constexpr Host BROWSER{
    .name = "browser",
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

void act_on_hotkey(BrowserHotkey hotkey) {
    switch (hotkey) {
        case BrowserHotkey::slower: feed_pace(PaceInput::slower); break;
        case BrowserHotkey::faster: feed_pace(PaceInput::faster); break;
        case BrowserHotkey::fast_forward: feed_pace(PaceInput::fast_forward_on); break;
        case BrowserHotkey::pause: feed_pace(PaceInput::pause_toggle); break;
        case BrowserHotkey::fullscreen: page_toggle_fullscreen(); break;
        case BrowserHotkey::release_mouse: page_release_pointer(); break;
        case BrowserHotkey::none: break;
    }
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

// Live input reaches a run that is playing; while it seeks or has ended, no one
// is there to take it.
bool input_wanted() { return session.in_graphics && !session.ended && !seeking(); }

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
    if (input_wanted()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::key, .key = *press});
    }
    return true;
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
        give_browser_turn(NO_TIMEOUT);
    }
    const BrowserRun run = *session.next_run;
    session.next_run.reset();
    session.asked_seek.reset();
    session.running = true;
    session.replaced = false;
    session.new_replay = true;
    session.end_told = false;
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
        tell_seek_done();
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
    const BrowserKey key = page_key(modifiers);
    if (down == 0) {
        // A released key: only the end of fast forward (F12 let go) concerns the player.
        if (key.code == "F12") {
            feed_pace(PaceInput::fast_forward_off);
        }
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
    if (!mouse_wanted()) {
        return;
    }
    const PointerStep step = pointer_step(session.remainder, dx, dy, picture_w, picture_h);
    if (step.dx != 0 || step.dy != 0) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::motion, .dx = step.dx, .dy = step.dy});
        session.picture_dirty = true;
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
    zephyra::feed_pace(zephyra::PaceInput::focus_lost);
}

EMSCRIPTEN_KEEPALIVE void zephyra_set_paused(int paused) {
    using namespace zephyra;
    if (session.in_graphics && !session.ended) {
        feed_pace(paused != 0 ? PaceInput::hold : PaceInput::play);
    }
}

// One pace step slower (direction < 0) or faster.
EMSCRIPTEN_KEEPALIVE void zephyra_step_pace(int direction) {
    using namespace zephyra;
    feed_pace(direction < 0 ? PaceInput::slower : PaceInput::faster);
}

// Passes a second; 0: full speed. The pace counts afresh from now.
EMSCRIPTEN_KEEPALIVE void zephyra_set_pace(double passes_per_second) {
    using namespace zephyra;
    session.pace.passes_per_second = static_cast<std::uint32_t>(passes_per_second);
    session.pace.next_pass_due = PaceClock::now();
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

// A new replay at BROWSER_REPLAY_PATH, in place of any run now going: the seed
// (taken to 16 bits), passes a second (0: full speed), the pass after which the
// run ends (0: none), whether a mouse driver answers, and the volume (0-100).
EMSCRIPTEN_KEEPALIVE void zephyra_load(double seed, double passes_per_second, double pass_limit,
                                       int mouse, int volume_percent) {
    using namespace zephyra;
    BrowserRun run;
    run.seed = static_cast<std::uint16_t>(static_cast<std::uint32_t>(seed) & 0xFFFFu);
    run.passes_per_second = static_cast<std::uint32_t>(passes_per_second);
    run.pass_limit = static_cast<std::uint64_t>(pass_limit);
    run.mouse = mouse != 0;
    run.volume_percent = volume_percent;
    session.next_run = run;
    if (session.running) {
        session.replaced = true;
    }
}

// Moves the run to the picture after `passes` passes and holds there (play != 0:
// plays on from there); 0 when there is no run to move.
EMSCRIPTEN_KEEPALIVE int zephyra_seek(double passes, int play) {
    using namespace zephyra;
    if (!session.running || session.replaced) {
        return 0;
    }
    session.asked_seek = SeekRequest{static_cast<std::uint64_t>(passes),
                                     play != 0 ? AfterSeek::play : AfterSeek::hold};
    return 1;
}

// The frame buffer as of the engine's last wait (after a run: its last frame),
// 16,384 bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zephyra_frame() { return zephyra::page_frame.data(); }
}

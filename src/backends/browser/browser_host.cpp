// SPDX-License-Identifier: GPL-2.0-or-later
// How the browser back end runs. The engine is one blocking call stack; the
// browser's own work (drawing, input events, timers, the page's scripts) happens
// only while the engine waits in page_wait, which ASYNCIFY suspends and resumes.
// The page is a face of the player (player/player.h): the player keeps the pace,
// pauses, seeks and holds the end, and has the page take its events by waiting
// in page_wait, where the window sleeps on its event queue. The page's events
// arrive meanwhile through the entry points (browser_entry.cpp): keys, mouse
// motion and buttons are live input, handed over as the window hands its own
// (platform/live_input.h); the player's controls become player actions, which
// the player makes once the wait returns, in the engine's own course. A new
// replay (a load) ends the run the same way, and the entry point starts the next.
//
// What the page shows is the face layer's (face/): the picture made once a look
// and presented when it changed, at most once per display refresh; the texts
// and the timeline, which the page reads through the entry points. After every
// wait the page's copy of the frame is the adapter's memory as the engine left it.
#include "backends/browser/browser_host.h"

#include "backends/browser/browser_page.h"
#include "backends/browser/browser_state.h"
#include "backends/browser/browser_tone.h"
#include "face/face_picture.h"
#include "face/face_state.h"
#include "face/face_timeline.h"
#include "host/host_settings.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "platform/palette.h"
#include "platform/speaker.h"
#include "player/player.h"
#include "view/picture.h"

namespace zephyra {

BrowserState browser;

namespace {

// Most displays refresh 60 times a second; the page draws no more often.
constexpr auto REFRESH = std::chrono::microseconds(16'667);
// Browsers hold back timers shorter than about 4 ms once they follow one another;
// passes due sooner than that run at once, and the pace is kept on average.
constexpr auto SHORTEST_WAIT = std::chrono::milliseconds(4);

double milliseconds(PaceClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The page's image data wants the bytes R, G, B, A in memory, which the
// little-endian wasm stores as 0xAABBGGRR.
constexpr std::uint32_t rgba_of(Rgb colour) {
    return 0xFF000000u | (std::uint32_t{colour.b} << 16) | (std::uint32_t{colour.g} << 8) |
           colour.r;
}

// The picture as it stands, the driver's cursor over it while the run goes on.
bool refresh() { return face_picture_refresh(!player_state.ended); }

void show() {
    const ShownPicture& picture = face_picture();
    page_picture(face_picture_pixels(), picture.colour, browser.pixels);
    page_present(reinterpret_cast<const std::uint8_t*>(browser.pixels.data()));
    browser.page_frame = picture.memory;
    face_picture_shown();
}

int status_flags() {
    int flags = 0;
    flags |= browser.in_graphics ? PAGE_RUNNING : 0;
    flags |= player_state.pace.paused ? PAGE_PAUSED : 0;
    flags |= player_state.pace.fast_forward ? PAGE_FAST_FORWARD : 0;
    flags |= seek_under_way() ? PAGE_SEEKING : 0;
    flags |= player_state.ended ? PAGE_ENDED : 0;
    return flags;
}

void take_events(PaceClock::duration wait) {
    if (browser.in_graphics) {
        lay_out_frame(browser.page_frame);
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
    page_hold_sound(player_state.pace.paused || seek_under_way() || player_state.ended ? 1 : 0);
    send_tone();
    report_status();
    tell_seek_done();
    if (player_state.ended) {
        lay_out_frame(browser.page_frame);
        tell_run_ended(player_state.end_status);
        if (browser.captured) {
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
    .refresh = refresh,
    .show = show,
    .take_events = take_events,
    .show_state = show_state,
    .act = act,
    .frame_interval = frame_interval,
    .poll_interval = NEVER_AT_LOOKS,
    .shortest_wait = SHORTEST_WAIT,
    .holds_after_interrupt = true,
    .seek_turn = PAGE_SLICE,
};

bool has_display() { return true; }

// A run computed again (a seek back) keeps the speed, the pause and the mouse of
// the run before; a new replay starts them afresh.
void enter_graphics() {
    browser.in_graphics = true;
    browser.end_told = false;
    browser.sounding = false;
    browser.remainder = MotionRemainder{};
    face_picture_forget();
    if (browser.new_replay) {
        browser.new_replay = false;
        const HostSettings& settings = host_settings();
        reset_face_state();
        start_player(PAGE_FACE, settings);
        player_state.pause_on_chapters = browser.pause_on_chapters;
        browser.volume_percent = settings.volume_percent;
    }
    player_run_entered();
}

void speaker(bool sounding, std::uint16_t divisor) {
    browser.sounding = sounding;
    browser.divisor = divisor;
    send_tone();
}

void beep() {
    if (seek_under_way()) {
        return;
    }
    page_bell(browser_tone_hz(true, BELL_DIVISOR, browser.sample_rate_hz),
              browser_tone_gain(browser.volume_percent), BELL_SECONDS * 1000.0);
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
    .show_and_pace = player_after_pass,
    .speaker = speaker,
    .beep = beep,
    .end_of_run = player_end_of_run,
    .show_note = show_note,
};

}  // namespace

void page_picture(std::span<const std::uint8_t> frame, int colour,
                  std::array<std::uint32_t, PICTURE_PIXELS>& rgba) {
    expand_picture(frame, rgba_of(foreground_rgb(colour)), rgba_of(BACKGROUND_RGB), rgba);
}

void report_status() {
    page_status(static_cast<double>(passes_finished()),
                static_cast<double>(player_state.pace.passes_per_second), status_flags(),
                static_cast<double>(timeline_length()),
                static_cast<double>(player_state.replay_passes));
}

void send_tone() {
    if (seek_under_way() || player_state.ended) {
        page_tone(0.0, 0.0);
        return;
    }
    page_tone(browser_tone_hz(browser.sounding, browser.divisor, browser.sample_rate_hz),
              browser_tone_gain(browser.volume_percent));
}

bool input_wanted() { return browser.in_graphics && !player_state.ended && !seek_under_way(); }

void tell_seek_done() {
    if (browser.seek_awaited && !seek_under_way() && !player_state.asked_seek) {
        browser.seek_awaited = false;
        page_seek_done(static_cast<double>(passes_finished()));
    }
}

void tell_run_ended(int exit_status) {
    if (!browser.end_told) {
        browser.end_told = true;
        page_run_ended(exit_status, static_cast<double>(passes_finished()));
    }
}

void leave_graphics() {
    browser.in_graphics = false;
    page_tone(0.0, 0.0);
    report_status();
}

const Host& browser_host() { return BROWSER; }

}  // namespace zephyra

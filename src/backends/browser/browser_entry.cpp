// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the back end: the runs it asks for (browser_next_run waits
// for one), and the entry points it calls, only while the engine waits in
// page_wait (browser_host.cpp): its keys, mouse and controls, a new replay,
// seeks, the timeline's pointer, and what the page reads of the engine (the
// texts, the timeline's model, previews, the frame). What they ask of the run
// is made once the wait returns, in the run's own course. The browser build's
// entry point waits for its runs here, which is what links these entry points
// into the engine. Each entry point is a row of the table in page_interface.h,
// which declares it (page_entries.h, written from the table) and exports it.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "backends/browser/browser_keys.h"
#include "backends/browser/browser_page.h"
#include "backends/browser/browser_state.h"
#include "backends/browser/page_entries.h"
#include "backends/browser/page_interface.h"
#include "face/face_keys.h"
#include "face/face_texts.h"
#include "face/face_timeline.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "input/replay.h"
#include "platform/live_input.h"
#include "platform/mouse_driver.h"
#include "player/player.h"
#include "shell/checkpoints.h"

namespace zephyra {

namespace {

std::string_view key_text_part(std::size_t part) {
    const char* text = browser.key_text.data() + part * KEY_TEXT_BYTES;
    return std::string_view(text, strnlen(text, KEY_TEXT_BYTES));
}

BrowserKey page_key(int modifiers) {
    const auto held = [modifiers](int bit) { return (modifiers & bit) != 0; };
    return BrowserKey{key_text_part(0), key_text_part(1),
                      KeyModifiers{held(MODIFIER_SHIFT), held(MODIFIER_CTRL), held(MODIFIER_ALT),
                                   held(MODIFIER_CAPS_LOCK), held(MODIFIER_NUM_LOCK)},
                      held(MODIFIER_META)};
}

// A held hotkey repeats where a media player's does (hotkey_repeats), as in the
// window.
KeyUse key_down(const BrowserKey& key, bool repeat) {
    if (const PlayerAction action = browser_hotkey_for(key); action != PlayerAction::none) {
        if ((!repeat || hotkey_repeats(action)) && browser.in_graphics) {
            player_act(action);
            // The page hears when a seek or a step of the keys arrives, as of its own.
            browser.seek_awaited = browser.seek_awaited || player_state.asked_seek.has_value();
        }
        return KeyUse::kept;
    }
    const auto press = browser_bios_key_for(key);
    if (!press || !browser.in_graphics) {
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
        if (ends_fast_forward(browser_key_stroke(key)) && browser.in_graphics) {
            player_feed(PaceInput::fast_forward_off);
        }
        return KeyUse::browser;
    }
    return key_down(key, repeat != 0);
}

bool mouse_wanted() { return input_wanted() && browser.captured && mouse_driver_installed(); }

// The page's mouse buttons (0 main, 1 middle, 2 secondary) as the driver's bits.
std::uint16_t button_bit(int page_button) {
    switch (page_button) {
        case 0: return BUTTON_LEFT;
        case 1: return BUTTON_MIDDLE;
        case 2: return BUTTON_RIGHT;
        default: return 0;
    }
}

void put_text(PageText slot, std::string_view text) {
    char* at = browser.texts.data() + std::size_t{slot} * PAGE_TEXT_BYTES;
    const std::size_t length = std::min(text.size(), PAGE_TEXT_BYTES - 1);
    std::memcpy(at, text.data(), length);
    at[length] = '\0';
}

constexpr double NO_TIMEOUT = -1.0;

}  // namespace

BrowserRun browser_next_run() {
    while (!browser.next_run) {
        report_status();
        page_wait(NO_TIMEOUT);
    }
    const BrowserRun run = *browser.next_run;
    browser.next_run.reset();
    browser.running = true;
    browser.replaced = false;
    browser.new_replay = true;
    browser.end_told = false;
    player_state.asked_seek.reset();
    player_state.asked_end.reset();
    return run;
}

void browser_run_ended(int exit_status) {
    if (browser.in_graphics) {
        leave_graphics();
    }
    browser.running = false;
    report_status();
    // A run that ended before its picture (a replay that cannot be read) has
    // not told the page yet.
    if (!browser.replaced) {
        browser.seek_awaited = browser.seek_awaited && seek_under_way();
        if (browser.seek_awaited) {
            browser.seek_awaited = false;
            page_seek_done(static_cast<double>(passes_finished()));
        }
        tell_run_ended(exit_status);
    }
}

}  // namespace zephyra

extern "C" {

// A key went down or up (the modifier mask's bits are MODIFIER_*); the texts of
// its code and key are in the buffer of zephyra_key_text. Tells what became of
// it (KeyUse): left to the browser, typed into the program, or kept from the
// browser all the same (a hotkey).
int zephyra_key_use(int down, int modifiers, int repeat) {
    using namespace zephyra;
    return static_cast<int>(key_event(down, modifiers, repeat));
}

// Where the page writes a key event's code and key: two NUL-terminated UTF-8
// texts in KEY_TEXT_BYTES each, the code first.
char* zephyra_key_text() { return zephyra::browser.key_text.data(); }

// The locked pointer moved by (dx, dy) CSS pixels over a picture shown
// picture_w x picture_h CSS pixels large.
void zephyra_motion(double dx, double dy, double picture_w, double picture_h) {
    using namespace zephyra;
    if (!mouse_wanted()) {
        return;
    }
    const PointerStep step = pointer_step(browser.remainder, dx, dy, picture_w, picture_h);
    if (step.dx != 0 || step.dy != 0) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::motion, .dx = step.dx, .dy = step.dy});
    }
}

// A mouse button (the page's numbering) went down or up while the pointer is locked.
void zephyra_button(int page_button, int down) {
    using namespace zephyra;
    const std::uint16_t bit = button_bit(page_button);
    if (!mouse_wanted() || bit == 0) {
        return;
    }
    const auto kind = down != 0 ? LiveInput::Kind::button_down : LiveInput::Kind::button_up;
    take_live_input(LiveInput{.kind = kind, .button = bit});
}

// The pointer was locked to the picture, or let go (Esc, leaving the tab).
void zephyra_capture(int captured) {
    using namespace zephyra;
    browser.captured = captured != 0;
    browser.remainder = MotionRemainder{};
    if (!browser.captured && input_wanted() && mouse_driver_installed()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::buttons_free});
    }
    report_status();
}

// The page lost the keyboard: a held fast forward ends.
void zephyra_focus_lost() {
    using namespace zephyra;
    if (browser.in_graphics) {
        player_feed(PaceInput::focus_lost);
    }
}

void zephyra_set_paused(int paused) {
    using namespace zephyra;
    if (browser.in_graphics) {
        player_pause(paused != 0);
    }
}

// Plays on: at once, or, with a seek under way, once it arrives.
void zephyra_play_on() {
    using namespace zephyra;
    if (browser.in_graphics) {
        player_after_seek(AfterSeek::play);
    }
}

// One pace step slower (direction < 0) or faster.
void zephyra_step_pace(int direction) {
    using namespace zephyra;
    if (browser.in_graphics) {
        player_act(direction < 0 ? PlayerAction::slower : PlayerAction::faster);
    }
}

// Passes a second; 0: full speed. The pace counts afresh from now.
void zephyra_set_pace(double passes_per_second) {
    using namespace zephyra;
    if (browser.in_graphics) {
        player_set_speed(static_cast<std::uint32_t>(passes_per_second));
    }
}

// The page's audio runs (after the first click or key) at this sample rate.
void zephyra_audio_ready(double sample_rate_hz) {
    using namespace zephyra;
    browser.sample_rate_hz = sample_rate_hz;
    if (browser.in_graphics) {
        send_tone();
    }
}

// Where the page writes the bytes of the replay it loads next, `bytes` long (as
// many as the desktop reads of a file at most).
char* zephyra_replay_buffer(int bytes) {
    using namespace zephyra;
    browser.replay.assign(
        std::min(static_cast<std::size_t>(std::max(bytes, 0)), REPLAY_READ_LIMIT_BYTES), 0);
    return reinterpret_cast<char*>(browser.replay.data());
}

// A new replay (the bytes at zephyra_replay_buffer, read as the desktop reads a
// file), in place of any run now going: the seed
// (taken to 16 bits), passes a second (0: full speed), the pass after which the
// run ends (0: none), whether a mouse driver answers, the volume (0-100), the
// pass the run opens after, whether it plays on from there (or holds), and
// whether it plays again from its start at its end.
void zephyra_load(double seed, double passes_per_second, double pass_limit, int mouse,
                  int volume_percent, double start_at, int autoplay, int loop) {
    using namespace zephyra;
    BrowserRun run;
    auto replay = std::make_shared<ReplayBytes>();
    replay->readable = true;
    keep_replay_text(browser.replay, replay->kept);
    run.replay = std::move(replay);
    run.seed = static_cast<std::uint16_t>(static_cast<std::uint32_t>(seed) & 0xFFFFu);
    run.passes_per_second = static_cast<std::uint32_t>(passes_per_second);
    run.pass_limit = static_cast<std::uint64_t>(pass_limit);
    run.mouse = mouse != 0;
    run.volume_percent = volume_percent;
    run.start_at = static_cast<std::uint64_t>(start_at);
    run.autoplay = autoplay != 0;
    run.loop = loop != 0;
    run.idle_limit_ms = browser.idle_limit_ms;
    browser.next_run = run;
    if (browser.running) {
        browser.replaced = true;
        player_ask_end(0);
    }
}

// Moves the run to the picture after `passes` passes and holds there (play != 0:
// plays on from there); 0 when there is no run to move.
int zephyra_seek(double passes, int play) {
    using namespace zephyra;
    if (!browser.running || browser.replaced) {
        return 0;
    }
    player_ask_seek(static_cast<std::uint64_t>(passes),
                    play != 0 ? AfterSeek::play : AfterSeek::hold);
    browser.seek_awaited = true;
    return 1;
}

// Stops a seek under way (or asked for) where it stands: the run holds at the
// pass it has reached, and the page hears of that as of any seek's arrival.
void zephyra_stop_seek() {
    using namespace zephyra;
    if (browser.running && !browser.replaced) {
        player_act(PlayerAction::stop_seek);
    }
}

// How long a still stretch (picture and tone unchanged) plays at the pace before
// the rest of it runs at once, in seconds; 0 or less: always at the pace. For the
// run now going and the replays loaded after.
void zephyra_set_idle_limit(double seconds) {
    using namespace zephyra;
    browser.idle_limit_ms.reset();
    if (seconds > 0.0) {
        browser.idle_limit_ms = static_cast<std::uint32_t>(std::min(seconds, 1e6) * 1000.0);
    }
    player_state.idle = idle_squeeze_start(browser.idle_limit_ms);
}

// Whether the run plays again from its start when it ends.
void zephyra_set_loop(int loop) { zephyra::player_state.loop = loop != 0; }

// Whether playing holds at the start of each chapter after the first, in this
// run and the ones after it.
void zephyra_set_pause_on_chapters(int pause) {
    zephyra::browser.pause_on_chapters = pause != 0;
    zephyra::player_state.pause_on_chapters = pause != 0;
}

// The run's chapters, as the listing and the window have them: a NUL-terminated
// text from the address returned, one chapter a line, its first pass (where a
// seek to it lands) and its title after a tab: "80\tcircle\n". Empty before the
// run's picture and for a run without a replay.
const char* zephyra_chapters() {
    using namespace zephyra;
    std::string& text = browser.chapters;
    text.clear();
    for (const Chapter& chapter : player_state.chapters) {
        text += std::to_string(chapter.first_pass);
        text += '\t';
        text += chapter_title(chapter.kind);
        text += '\n';
    }
    return text.c_str();
}

// The tone's loudness, 0-100.
void zephyra_set_volume(int volume_percent) {
    using namespace zephyra;
    browser.volume_percent = std::clamp(volume_percent, 0, 100);
    if (browser.in_graphics) {
        send_tone();
    }
}

// The picture after `passes` passes, computed on the side from the nearest
// checkpoint without disturbing the run (the timeline's preview, a poster), as
// RGBA rows at zephyra_preview_pixels. Returns the pass it shows (fewer when the
// run ends before), or -1 when there is no run to compute it from. With most_ms
// at 0 or more it computes for about that long at most: PAGE_PREVIEW_UNDER_WAY
// when the time ran out first, and the next call goes on from there.
double zephyra_preview(double passes, double most_ms) {
    using namespace zephyra;
    if (!browser.running || browser.replaced || passes < 0) {
        return -1.0;
    }
    std::optional<std::chrono::milliseconds> most;
    if (most_ms >= 0.0) {
        most = std::chrono::milliseconds(static_cast<std::int64_t>(std::min(most_ms, 1e6)));
    }
    const std::optional<PreviewPicture> preview =
        picture_at(static_cast<std::uint64_t>(passes), most);
    if (!preview) {
        return -1.0;
    }
    if (!preview->whole) {
        return PAGE_PREVIEW_UNDER_WAY;
    }
    page_picture(preview->memory, preview->foreground_colour, browser.preview_pixels);
    return static_cast<double>(preview->pass);
}

const std::uint8_t* zephyra_preview_pixels() {
    return reinterpret_cast<const std::uint8_t*>(zephyra::browser.preview_pixels.data());
}

// The frame buffer as of the engine's last wait (after a run: its last frame),
// 16,384 bytes.
const std::uint8_t* zephyra_frame() { return zephyra::browser.page_frame.data(); }

// The texts the page shows, in the window's wording with the page's keys, as
// they stand now: PAGE_TEXTS slots of PAGE_TEXT_BYTES bytes from the address
// returned, each a NUL-terminated UTF-8 text: where the run stands, its state,
// what to press next, the state and that as one line, and the label of the
// preview at the timeline's resting pointer (zephyra_timeline_pointer).
const char* zephyra_texts() {
    using namespace zephyra;
    FaceFacts facts = player_facts();
    facts.captured = browser.captured;
    const FaceTexts texts = face_texts(facts, FaceKind::page);
    put_text(PAGE_TEXT_POSITION, text_of(texts.position));
    put_text(PAGE_TEXT_STATE, text_of(texts.state));
    put_text(PAGE_TEXT_HINT, text_of(texts.hint));
    put_text(PAGE_TEXT_LINE, text_of(texts.line));
    put_text(PAGE_TEXT_PREVIEW, text_of(texts.preview));
    return browser.texts.data();
}

// The timeline's model as it stands now, as numbers from the address returned:
// the passes done, the bar's length in passes, the pass under the resting
// pointer (-1: none), the number of marks (at most PAGE_TIMELINE_MARKS), then
// each mark's pass and kind (0: a chapter begins), then whether the run stands
// past the bar's end (1) or not (0).
const double* zephyra_timeline() {
    using namespace zephyra;
    const TimelineModel model = timeline_model();
    auto& out = browser.timeline;
    const std::size_t marks = std::min(model.marks.size(), PAGE_TIMELINE_MARKS);
    out[0] = static_cast<double>(model.passes);
    out[1] = static_cast<double>(model.length);
    out[2] = model.hover_pass ? static_cast<double>(*model.hover_pass) : -1.0;
    out[3] = static_cast<double>(marks);
    for (std::size_t i = 0; i < marks; ++i) {
        out[PAGE_TIMELINE_HEAD + 2 * i] = static_cast<double>(model.marks[i].pass);
        out[PAGE_TIMELINE_HEAD + 2 * i + 1] = static_cast<double>(model.marks[i].kind);
    }
    out[PAGE_TIMELINE_HEAD + 2 * marks] = model.past_end ? 1.0 : 0.0;
    return out.data();
}

// The pointer on the timeline, at `share` of its length (0 to 1): resting over
// it (what 0; a negative share: it left), the main button going down on it (1:
// the run seeks there and holds), dragged with the button held (2: the run
// follows), the button going up (3: a run that played before plays on).
void zephyra_timeline_pointer(int what, double share) {
    using namespace zephyra;
    if (!browser.running || browser.replaced) {
        return;
    }
    switch (what) {
        case POINTER_HOVER:
            timeline_hover(share < 0 ? std::nullopt : std::optional<double>(share));
            break;
        case POINTER_PRESS:
            timeline_press(share);
            browser.seek_awaited = true;
            break;
        case POINTER_DRAG: timeline_drag(share); break;
        case POINTER_RELEASE: timeline_release(); break;
        default: break;
    }
}
}

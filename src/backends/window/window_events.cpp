// SPDX-License-Identifier: GPL-2.0-or-later
// The host's events in the window: keys become BIOS key presses in the type-ahead
// buffer unless they are the player's hotkeys; mouse motion and buttons go to the
// driver stand-in while the window holds the mouse (a click captures it); losing
// the focus releases it; closing the window or a stop signal ends the run. While
// a seek runs ahead unseen, or once the run is over, no live input is taken: the
// run is given only what it was given before.
#include "backends/window/window_events.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "backends/window/window_clip.h"
#include "backends/window/window_controls.h"
#include "backends/window/window_display.h"
#include "backends/window/window_display_loss.h"
#include "backends/window/window_host.h"
#include "backends/window/window_keys.h"
#include "backends/window/window_present.h"
#include "backends/window/window_screenshot.h"
#include "backends/window/window_session.h"
#include "backends/window/window_start.h"
#include "backends/window/window_volume.h"
#include "face/face_clip.h"
#include "face/face_keys.h"
#include "face/face_texts.h"
#include "face/face_timeline.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "host/signals.h"
#include "platform/keyboard.h"
#include "platform/live_input.h"
#include "platform/mouse_driver.h"
#include "player/player.h"

namespace zephyra {

namespace {

constexpr int EXIT_DISPLAY_LOST = 1;

// A lost display ends the run where it stands (its outputs are written) and
// nothing is shown any more.
void end_if_display_lost() {
    if (display_lost() && display_is_open()) {
        std::fprintf(stderr, "zephyra: the connection to the display broke; the run ends\n");
        display_abandon();
        end_program(EXIT_DISPLAY_LOST);
    }
}

void capture_mouse() {
    window_session.captured = true;
    // The pointer is the program's now: it rests over no timeline or button.
    timeline_hover(std::nullopt);
    window_session.hovered_control.reset();
    SDL_SetRelativeMouseMode(SDL_TRUE);
    // The strip shows for a while with the key that frees the mouse.
    show_controls();
    show_player_state();
}

// Said on standard error and in the strip, where a person in fullscreen looks.
void take_screenshot() {
    std::string name;
    std::string reason;
    if (save_screenshot(host_settings().replay_name, player_facts().pass, name, reason)) {
        std::fprintf(stderr, "zephyra: screenshot saved as %s\n", name.c_str());
        show_message("saved " + shown_path(name));
    } else {
        std::fprintf(stderr, "zephyra: screenshot not saved: %s\n", reason.c_str());
        show_message("screenshot not saved: " + reason);
    }
}

bool live_input_wanted() { return !player_state.ended && !seek_under_way(); }

// At the end of the run the keys are the player's: Esc or Enter quits.
void on_key_at_end(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        player_state.dismissed = true;
    }
}

// While the list of keys shows, any key only closes it. A held hotkey repeats
// where a media player's does (hotkey_repeats); Esc stops a seek under way,
// which otherwise the program would never see.
void on_key_down(const SDL_KeyboardEvent& event) {
    if (window_session.help_shown) {
        // The repeats of the key that opened it do not close it.
        if (event.repeat == 0) {
            show_help(false);
        }
        return;
    }
    const WindowKey key{event.keysym.sym, event.keysym.mod};
    if (const PlayerAction action = window_hotkey_for(key); action != PlayerAction::none) {
        if (event.repeat == 0 || hotkey_repeats(action)) {
            show_controls();
            player_act(action);
        }
        return;
    }
    if (key.key_code == SDLK_ESCAPE && seek_under_way_or_asked()) {
        show_controls();
        player_act(PlayerAction::stop_seek);
        return;
    }
    if (player_state.ended) {
        on_key_at_end(event);
        return;
    }
    const auto press = window_bios_key_for(key);
    if (press && live_input_wanted()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::key, .key = *press});
    }
}

void on_key_up(const SDL_KeyboardEvent& event) {
    const PcKeyStroke released = window_key_stroke(WindowKey{event.keysym.sym, event.keysym.mod});
    if (ends_fast_forward(released) && player_state.pace.fast_forward) {
        show_controls();
        player_feed(PaceInput::fast_forward_off);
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

// What the marks now make: the clip's name, or why they make none.
void show_clip() {
    const std::uint64_t replay_passes = player_state.replay_passes;
    const ClipChoice choice = clip_choice(clip_marks(), replay_passes);
    show_controls();
    show_message(choice.range ? clip_name(*choice.range, host_settings().passes_per_second)
                              : clip_refusal_text(choice.refusal, replay_passes, FaceKind::window));
}

// A right click on the bar marks the clip at the pass under the pointer: the
// left button already seeks and scrubs there, and a modifier held with it would
// turn a mark into a seek whenever it slipped.
void mark_clip_at(double share) {
    clip_click(timeline_pass_at(share, timeline_length()));
    show_clip();
}

// A press on a button of the strip acts as its key does; on the timeline's bar
// it seeks there, and the run follows the pointer while the button is held; a
// right click marks the clip there; a double click elsewhere on the strip toggles fullscreen (the
// picture's clicks are the program's); any other click on the window captures the mouse (unless the
// run is over) and only captures it: neither its press nor its release reaches the program.
void click_uncaptured(const SDL_MouseButtonEvent& event, std::uint16_t bit) {
    window_session.swallowed = static_cast<std::uint16_t>(window_session.swallowed | bit);
    if (const auto control = display_control_at(event.x, event.y)) {
        // A button does what its key does; quick clicks are each one click.
        if (bit == BUTTON_LEFT) {
            show_controls();
            player_act(control_action(*control));
        }
        return;
    }
    if (const auto share = display_timeline_at(event.x, event.y)) {
        if (bit == BUTTON_LEFT) {
            show_controls();
            timeline_press(*share);
        } else if (bit == BUTTON_RIGHT) {
            mark_clip_at(*share);
        }
        return;
    }
    if (display_strip_at(event.x, event.y)) {
        show_controls();
        if (bit == BUTTON_LEFT && event.clicks == 2) {
            display_toggle_fullscreen();
        }
        return;
    }
    if (!player_state.ended) {
        capture_mouse();
    }
}

// The click that captures the mouse only captures it: neither its press nor its
// release reaches the program.
void on_button(const SDL_MouseButtonEvent& event) {
    const std::uint16_t bit = button_bit(event.button);
    if (bit == 0 || !mouse_driver_installed()) {
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (window_session.help_shown) {
            show_help(false);
            window_session.swallowed = static_cast<std::uint16_t>(window_session.swallowed | bit);
            return;
        }
        if (!window_session.captured) {
            click_uncaptured(event, bit);
            return;
        }
        if (live_input_wanted()) {
            take_live_input(LiveInput{.kind = LiveInput::Kind::button_down, .button = bit});
        }
        return;
    }
    if ((window_session.swallowed & bit) != 0) {
        window_session.swallowed = static_cast<std::uint16_t>(window_session.swallowed & ~bit);
        if (bit == BUTTON_LEFT) {
            timeline_release();
        }
        return;
    }
    if (live_input_wanted()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::button_up, .button = bit});
    }
}

// Only a captured mouse moves the driver's pointer: the desktop's pointer passing
// over the window is no input for the program. In fullscreen, where it is always
// over the window, moving it brings up the timeline.
void on_motion(const SDL_MouseMotionEvent& event) {
    if (!window_session.captured) {
        // In fullscreen the pointer is always over the window: moving it shows
        // the strip, as a control does.
        if (display_is_fullscreen()) {
            show_controls();
        }
        if (timeline_dragging()) {
            show_controls();
            timeline_drag(display_timeline_share(event.x));
            return;
        }
        // Over a button, its tooltip shows and not the timeline's preview.
        window_session.hovered_control = display_control_at(event.x, event.y);
        timeline_hover(window_session.hovered_control ? std::nullopt
                                                      : display_timeline_at(event.x, event.y));
        return;
    }
    if (!mouse_driver_installed() || !live_input_wanted()) {
        return;
    }
    const Rect picture = display_picture_in_window();
    const PointerStep step =
        pointer_step(window_session.remainder, event.xrel, event.yrel, picture.w, picture.h);
    if (step.dx != 0 || step.dy != 0) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::motion, .dx = step.dx, .dy = step.dy});
    }
}

// The wheel over the timeline steps (paused) or seeks (playing), on when it
// turns away from the person, back when towards; over the sound's button it is
// louder or softer.
void on_wheel(const SDL_MouseWheelEvent& event) {
    if (window_session.captured || event.y == 0) {
        return;
    }
    const bool on = (event.direction == SDL_MOUSEWHEEL_FLIPPED) != (event.y > 0);
    if (display_control_at(event.mouseX, event.mouseY) == StripControl::volume) {
        show_controls();
        player_act(on ? PlayerAction::volume_up : PlayerAction::volume_down);
        return;
    }
    if (!display_timeline_at(event.mouseX, event.mouseY)) {
        return;
    }
    show_controls();
    if (player_state.pace.paused) {
        player_act(on ? PlayerAction::step_forward : PlayerAction::step_back);
    } else {
        player_act(on ? PlayerAction::seek_forward : PlayerAction::seek_back);
    }
}

// Closing the window ends the run, or, once the run is over, the player.
void close_window() {
    window_runs.closed = true;
    player_ask_end(0);
}

// A replay file dropped on the window ends the run (its outputs written, as when
// the window is closed) and plays next.
void on_drop(char* file) {
    if (file == nullptr) {
        return;
    }
    window_runs.dropped = std::string(file);
    SDL_free(file);
    player_ask_end(0);
}

// Another replay, or the start screen, follows: the run ends as when the
// window is closed, its outputs written.
void end_run_for(AfterRun after) {
    window_runs.after = after;
    player_ask_end(0);
}

void on_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: close_window(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (window_session.captured) {
                release_mouse();
            }
            player_feed(PaceInput::focus_lost);
            break;
        case SDL_WINDOWEVENT_ENTER: window_session.pointer_over = true; break;
        case SDL_WINDOWEVENT_LEAVE:
            window_session.pointer_over = false;
            window_session.hovered_control.reset();
            timeline_hover(std::nullopt);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: forget_shown(); break;
        default: break;
    }
}

void handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: close_window(); break;
        case SDL_WINDOWEVENT: on_window_event(event.window); break;
        case SDL_KEYDOWN: on_key_down(event.key); break;
        case SDL_KEYUP: on_key_up(event.key); break;
        case SDL_MOUSEMOTION: on_motion(event.motion); break;
        case SDL_MOUSEWHEEL: on_wheel(event.wheel); break;
        case SDL_DROPFILE: on_drop(event.drop.file); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: on_button(event.button); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            display_textures_lost();
            forget_shown();
            break;
        default: break;
    }
}

void take_waiting_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle_event(event);
    }
}

// The volume keys: heard at once, kept, and said in the strip.
void change_volume(PlayerAction action) {
    Volume volume = window_volume();
    if (action == PlayerAction::mute) {
        volume.muted = !volume.muted;
    } else {
        volume = volume_stepped(volume, action == PlayerAction::volume_up ? 1 : -1);
    }
    window_volume_set(volume);
    show_message(volume_message(volume));
}

}  // namespace

void release_mouse() {
    window_session.captured = false;
    window_session.swallowed = 0;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (mouse_driver_installed() && live_input_wanted()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::buttons_free});
    }
    show_player_state();
}

void act_on_window_action(PlayerAction action) {
    switch (action) {
        case PlayerAction::fullscreen: display_toggle_fullscreen(); break;
        case PlayerAction::screenshot: take_screenshot(); break;
        case PlayerAction::release_mouse: release_mouse(); break;
        case PlayerAction::volume_up:
        case PlayerAction::volume_down:
        case PlayerAction::mute: change_volume(action); break;
        case PlayerAction::help: show_help(true); break;
        case PlayerAction::open_replay: end_run_for(AfterRun::open_replay); break;
        case PlayerAction::start_screen: end_run_for(AfterRun::start_screen); break;
        case PlayerAction::clip_start:
            clip_mark_start(player_pass_in_view());
            show_clip();
            break;
        case PlayerAction::clip_end:
            clip_mark_end(player_pass_in_view());
            show_clip();
            break;
        case PlayerAction::clip_clear:
            clip_clear();
            show_message("no clip marked");
            break;
        case PlayerAction::export_gif: export_clip(ClipFormat::gif); break;
        case PlayerAction::export_mp4: export_clip(ClipFormat::mp4); break;
        case PlayerAction::loop:
            show_message(player_state.loop ? "loop on: the replay plays again at its end"
                                           : "loop off");
            break;
        default: break;
    }
}

void take_events(PaceClock::duration wait) {
    {
        const HostEventsGuard guard;
        const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        SDL_Event event;
        if (wait_ms > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)) != 0) {
            handle_event(event);
        }
        take_waiting_events();
    }
    watch_clip_export();
    end_if_display_lost();
    // The host library leaves the signals to us: a stop signal is seen here.
    end_if_stop_signalled();
}

}  // namespace zephyra

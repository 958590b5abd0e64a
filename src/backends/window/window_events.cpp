// The host's events in the window: keys become BIOS key presses in the type-ahead
// buffer unless they are the window's own hotkeys; mouse motion and buttons go to
// the driver stand-in while the window holds the mouse (a click captures it);
// losing the focus releases it; closing the window or a stop signal ends the run.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "backends/window/window_display.h"
#include "backends/window/window_display_loss.h"
#include "backends/window/window_keys.h"
#include "backends/window/window_screenshot.h"
#include "backends/window/window_session.h"
#include "host/program_end.h"
#include "host/signals.h"
#include "platform/keyboard.h"
#include "platform/live_input.h"
#include "platform/mouse_driver.h"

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
    SDL_SetRelativeMouseMode(SDL_TRUE);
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

void act_on_hotkey(Hotkey hotkey) {
    switch (hotkey) {
        case Hotkey::slower: feed_pace(PaceInput::slower); break;
        case Hotkey::faster: feed_pace(PaceInput::faster); break;
        case Hotkey::fast_forward: feed_pace(PaceInput::fast_forward_on); break;
        case Hotkey::pause: feed_pace(PaceInput::pause_toggle); break;
        case Hotkey::fullscreen: display_toggle_fullscreen(); break;
        case Hotkey::screenshot: take_screenshot(); break;
        case Hotkey::release_mouse: release_mouse(); break;
        case Hotkey::none: break;
        default: act_on_player_key(hotkey); break;
    }
}

// At the end of the run the keys are the player's: Esc or Enter quits.
void on_key_at_end(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        window_session.quit_asked = true;
    }
}

void on_key_down(const SDL_KeyboardEvent& event) {
    const HostKey key{event.keysym.sym, event.keysym.mod};
    if (const Hotkey hotkey = hotkey_for(key); hotkey != Hotkey::none) {
        if (event.repeat == 0) {
            act_on_hotkey(hotkey);
        }
        return;
    }
    if (window_session.ended) {
        on_key_at_end(event);
        return;
    }
    if (const auto press = bios_key_for(key)) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::key, .key = *press});
    }
}

void on_key_up(const SDL_KeyboardEvent& event) {
    if (event.keysym.sym == SDLK_F12) {
        feed_pace(PaceInput::fast_forward_off);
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

// A click on the timeline seeks there; any other click on the window captures the
// mouse (unless the run is over) and only captures it: neither its press nor its
// release reaches the program.
void click_uncaptured(const SDL_MouseButtonEvent& event, std::uint16_t bit) {
    window_session.swallowed = static_cast<std::uint16_t>(window_session.swallowed | bit);
    if (const auto share = display_timeline_at(event.x, event.y)) {
        if (bit == BUTTON_LEFT) {
            seek_on_timeline(*share);
        }
        return;
    }
    if (!window_session.ended) {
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
        if (!window_session.captured) {
            click_uncaptured(event, bit);
            return;
        }
        take_live_input(LiveInput{.kind = LiveInput::Kind::button_down, .button = bit});
        return;
    }
    if ((window_session.swallowed & bit) != 0) {
        window_session.swallowed = static_cast<std::uint16_t>(window_session.swallowed & ~bit);
        return;
    }
    take_live_input(LiveInput{.kind = LiveInput::Kind::button_up, .button = bit});
}

// Only a captured mouse moves the driver's pointer: the desktop's pointer passing
// over the window is no input for the program.
void on_motion(const SDL_MouseMotionEvent& event) {
    if (!mouse_driver_installed() || !window_session.captured) {
        return;
    }
    const Rect picture = display_picture_in_window();
    const PointerStep step =
        pointer_step(window_session.remainder, event.xrel, event.yrel, picture.w, picture.h);
    if (step.dx != 0 || step.dy != 0) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::motion, .dx = step.dx, .dy = step.dy});
    }
}

// Closing the window ends the run at once, or, once the run is over, the player.
void close_window() {
    window_session.closed = true;
    if (!window_session.ended) {
        end_program(0);
    }
}

void on_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: close_window(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (window_session.captured) {
                release_mouse();
            }
            feed_pace(PaceInput::focus_lost);
            break;
        case SDL_WINDOWEVENT_ENTER: window_session.pointer_over = true; break;
        case SDL_WINDOWEVENT_LEAVE: window_session.pointer_over = false; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: window_session.shown.valid = false; break;
        default: break;
    }
}

void handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (stop_signal_status() != 0) {
                end_program(stop_signal_status());
            }
            close_window();
            break;
        case SDL_WINDOWEVENT: on_window_event(event.window); break;
        case SDL_KEYDOWN: on_key_down(event.key); break;
        case SDL_KEYUP: on_key_up(event.key); break;
        case SDL_MOUSEMOTION: on_motion(event.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: on_button(event.button); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            display_textures_lost();
            window_session.shown.valid = false;
            break;
        default: break;
    }
}

}  // namespace

void release_mouse() {
    window_session.captured = false;
    window_session.swallowed = 0;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (mouse_driver_installed()) {
        take_live_input(LiveInput{.kind = LiveInput::Kind::buttons_free});
    }
    update_title();
}

void pump_events() {
    const HostEventsGuard guard;
    window_session.last_pump = PaceClock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle_event(event);
    }
    end_if_display_lost();
    // A signal ends the program even when the host library did not turn it into
    // a quit event (its own handlers switched off).
    end_if_stop_signalled();
}

void wait_events(int wait_ms) {
    {
        const HostEventsGuard guard;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait_ms) != 0) {
            handle_event(event);
        }
    }
    pump_events();
}

}  // namespace zephyra

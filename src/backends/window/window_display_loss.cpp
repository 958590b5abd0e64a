// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

#include <array>
#include <cstdio>

namespace zephyra {

namespace {

// Set from Xlib's handlers, which are given no data of ours.
bool lost = false;

// The Wayland connection the window is on, owned by the host library; null on X.
wl_display* wayland = nullptr;

// Called first when the connection breaks; Xlib's own prints its report here.
int note_loss(Display* /*display*/) {
    lost = true;
    return 0;
}

// Called next: returning, instead of ending the process as Xlib's own does,
// leaves the connection marked dead.
void keep_running(Display* /*display*/, void* /*data*/) { lost = true; }

// A request the server refused. Xlib's own handler would end the process; one
// refused request does not stop the window, so it is reported (once) and the
// run goes on.
int report_refused_request(Display* display, XErrorEvent* error) {
    static bool reported = false;
    if (!reported && !lost) {
        std::array<char, 256> text{};
        XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
        std::fprintf(stderr, "zephyra: the X server refused a request (%s, request %d.%d)\n",
                     text.data(), error->request_code, error->minor_code);
        reported = true;
    }
    return 0;
}

}  // namespace

void watch_display_connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return;
    }
    wayland = info.subsystem == SDL_SYSWM_WAYLAND ? info.info.wl.display : nullptr;
    if (info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(note_loss);
        XSetErrorHandler(report_refused_request);
        XSetIOErrorExitHandler(info.info.x11.display, keep_running, nullptr);
    }
}

bool display_lost() {
    // A broken Wayland connection keeps its error (EPIPE, or the compositor's
    // protocol error) for good, from the first failed read or write on.
    if (!lost && wayland != nullptr && wl_display_get_error(wayland) != 0) {
        lost = true;
    }
    return lost;
}

}  // namespace zephyra

#include "backends/window/window_display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace zephyra {

namespace {

bool lost = false;

// Called first when the connection breaks; Xlib's own prints its report here.
int note_loss(Display* /*display*/) {
    lost = true;
    return 0;
}

// Called next: returning, instead of ending the process as Xlib's own does,
// leaves the connection marked dead.
void keep_running(Display* /*display*/, void* /*data*/) { lost = true; }

}  // namespace

void watch_display_connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(note_loss);
        XSetIOErrorExitHandler(info.info.x11.display, keep_running, nullptr);
    }
}

bool display_lost() { return lost; }

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What the strip's buttons cost the window: the buttons alone drawn into a
// frame, against the whole frame as the window shows it while playing with the
// strip up (the picture as last drawn, the bar, the texts, the buttons, and the
// present). Drawn with SDL's software renderer on its offscreen driver at the
// default size of a 1080-line desktop, so no display or GL driver is needed and
// the figures are the processor's work alone. At the default pace of 12
// pictures a second, the buttons' share of one core is 12 times their time.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "backends/window/window_controls.h"
#include "backends/window/window_display.h"
#include "face/face_texts.h"
#include "host/host_settings.h"

namespace zephyra {
namespace {

constexpr int WIDTH = 1080;
constexpr int HEIGHT = 810 + TIMELINE_STRIP_POINTS;

// The window open for the benchmark's while; nothing when SDL cannot open it.
struct OffscreenWindow {
    bool open = false;
    OffscreenWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        HostSettings settings;
        settings.window_width = WIDTH;
        settings.window_height = HEIGHT;
        std::string reason;
        open = display_open(settings, "strip", reason);
    }
    ~OffscreenWindow() {
        display_close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;
};

// The strip while a replay plays: the passes done, its texts, the buttons.
TimelineView playing_strip() {
    TimelineView view;
    view.shown = true;
    view.model.passes = 1234;
    view.model.length = 4400;
    view.texts = face_texts(
        FaceFacts{.pass = 1234, .replay_passes = 4400, .pace = {.passes_per_second = 12}},
        FaceKind::window);
    view.controls = ControlsView{.volume_percent = 80, .speed = speed_figure({12})};
    return view;
}

void BM_StripButtons(benchmark::State& state) {
    const OffscreenWindow window;
    if (!window.open) {
        state.SkipWithError("no offscreen window");
        return;
    }
    const TimelineView view = playing_strip();
    const ControlsLayout layout = controls_layout(WIDTH);
    for (auto _ : state) {
        draw_controls(layout, view.controls, HEIGHT - TIMELINE_STRIP_POINTS, 1.0);
    }
}
BENCHMARK(BM_StripButtons);

void BM_StripFrame(benchmark::State& state) {
    const OffscreenWindow window;
    if (!window.open) {
        state.SkipWithError("no offscreen window");
        return;
    }
    const TimelineView view = playing_strip();
    for (auto _ : state) {
        display_draw(nullptr, view);
    }
}
BENCHMARK(BM_StripFrame);

}  // namespace
}  // namespace zephyra

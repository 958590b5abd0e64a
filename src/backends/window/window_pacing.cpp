// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping the pace in the window: after each pass the back end asks the pace
// machine (window_pace.h) when the next pass may run and sleeps on the host's
// event queue until then, presenting a changed picture as soon as the display's
// refresh allows. While paused it sleeps until an event resumes play. Nothing
// here ever spins.
#include <algorithm>

#include "backends/window/window_audio.h"
#include "backends/window/window_session.h"
#include "player/player.h"

namespace zephyra {

namespace {

// Waiting wakes now and then even when nothing happens; it costs nothing
// measurable and keeps the back end robust against a lost wake-up.
constexpr int IDLE_WAIT_MS = 500;

// Until the next pass is due: presents a changed picture as soon as the refresh
// allows, and sleeps on the event queue in between.
void sleep_until_due() {
    for (;;) {
        const PaceTime now = PaceClock::now();
        const std::optional<PaceTime> due = next_pass_time(window_session.pace);
        const bool stale = picture_stale();
        if (stale && present_due(now)) {
            present();
            continue;
        }
        if (seeking()) {
            return;
        }
        if (!due) {
            wait_events(IDLE_WAIT_MS);
            continue;
        }
        PaceTime wake = *due;
        if (stale) {
            wake = std::min(wake, window_session.last_present + frame_interval());
        }
        const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        if (now >= *due || wait_ms <= 0) {
            return;
        }
        wait_events(static_cast<int>(wait_ms));
    }
}

}  // namespace

void feed_pace(PaceInput input) {
    const bool was_paused = window_session.pace.paused;
    pace_feed(window_session.pace, input, PaceClock::now());
    if (window_session.pace.paused != was_paused) {
        audio_hold(window_session.pace.paused);
    }
    update_title();
}

void wait_while_paused() {
    while (window_session.pace.paused && !seeking()) {
        present_if_changed();
        wait_events(IDLE_WAIT_MS);
    }
}

void keep_pace() {
    pace_feed(window_session.pace, PaceInput::pass_done, PaceClock::now());
    const std::optional<PaceTime> due = next_pass_time(window_session.pace);
    // Flat out, the picture is still shown at the display's refresh rate.
    if (due && *due == PaceTime::min()) {
        if (present_due(PaceClock::now())) {
            present_if_changed();
        }
        return;
    }
    sleep_until_due();
}

}  // namespace zephyra

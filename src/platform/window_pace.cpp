/*
 * Moves a speed in passes per second one step along a fixed scale, PACE_MAX lying past its top,
 * and builds the window's title from a PaceView.
 */
#include "platform/window_pace.h"

#include <array>

#include "platform/host_settings.h"

namespace zephyra {

namespace {

constexpr std::array<std::uint32_t, 16> PACE_STEPS = {
    1, 2, 3, 5, 8, 12, 20, 30, 50, 80, 120, 200, 300, 500, 1000, 2000,
};

}  // namespace

std::uint32_t slower_pace(std::uint32_t passes_per_second) {
    if (passes_per_second == PACE_MAX) {
        return PACE_STEPS.back();
    }
    // Scans from the fastest step down for the first one below the speed: 10 gives 8; at 1 or
    // below no step is lower, so 1 comes back.
    for (auto step = PACE_STEPS.rbegin(); step != PACE_STEPS.rend(); ++step) {
        if (*step < passes_per_second) {
            return *step;
        }
    }
    return PACE_STEPS.front();
}

std::uint32_t faster_pace(std::uint32_t passes_per_second) {
    if (passes_per_second == PACE_MAX) {
        return PACE_MAX;
    }
    // The first step above the speed: 10 gives 12, while 2000 or anything higher moves to
    // PACE_MAX.
    for (const std::uint32_t step : PACE_STEPS) {
        if (step > passes_per_second) {
            return step;
        }
    }
    return PACE_MAX;
}

std::string window_title(const PaceView& view) {
    std::string title = "Zephyra - ";
    // Only one speed state is named: paused outranks fast forward, which outranks full speed; a
    // speed of 1 reads "1 pass/s".
    if (view.paused) {
        title += "paused (Pause resumes)";
    } else if (view.fast_forward) {
        title += "fast forward";
    } else if (view.passes_per_second == PACE_MAX) {
        title += "full speed";
    } else {
        title += std::to_string(view.passes_per_second) +
                 (view.passes_per_second == 1 ? " pass/s" : " passes/s");
    }
    if (view.mouse_captured) {
        title += " - mouse captured, Ctrl+F10 releases";
    }
    if (!view.note.empty()) {
        title += " - ";
        title += view.note;
    }
    return title;
}

}  // namespace zephyra

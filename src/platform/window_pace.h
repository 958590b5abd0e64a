// The pace of the tracking loop in the window: passes per second, stepped slower
// and faster by hotkeys, and how the window's title reports it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zephyra {

// The speed one step slower or faster than passes_per_second (PACE_MAX: as fast as
// possible). Steps follow a rough 1-2-3-5 series, so that each is a visible change;
// a speed between steps moves to the neighbouring step.
std::uint32_t slower_pace(std::uint32_t passes_per_second);
std::uint32_t faster_pace(std::uint32_t passes_per_second);

struct PaceView {
    std::uint32_t passes_per_second = 0;  // or PACE_MAX
    bool paused = false;
    bool fast_forward = false;
    bool mouse_captured = false;
    std::string_view note;  // the session's own note (a recording's room left), or empty
};

// The window's title for the current pace, mouse capture and note.
std::string window_title(const PaceView& view);

}  // namespace zephyra

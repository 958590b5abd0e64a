// The window itself: opening and closing it, showing the picture in it (scaled
// with the chosen filter, letter-boxed, the driver's cursor drawn over it), the
// fullscreen switch and the title.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/host_settings.h"
#include "platform/adapter_memory.h"
#include "view/picture.h"

namespace zephyra {

// Opens the window with its title, hidden host pointer over the picture; false
// with a reason.
bool display_open(const HostSettings& settings, const std::string& title, std::string& reason);
void display_close();
bool display_is_open();

// The player's timeline in the strip below the picture: a bar of the run's
// passes with the passes done, where the replay ends, and a line of text.
struct TimelineView {
    bool shown = false;
    std::uint64_t passes = 0;         // passes done
    std::uint64_t length = 0;         // the whole bar, in passes
    std::uint64_t replay_passes = 0;  // where the replay ends (a mark), 0: unknown
    std::string text;
    // The pointer rests over the bar at this pass: a small picture of the run
    // there stands above the bar (its frame buffer and colour), or nothing.
    std::optional<std::uint64_t> hover_pass;
    const AdapterMemory* preview = nullptr;
    int preview_colour = -1;
};

// The preview above the timeline, in window points: the screen's 4:3 shape.
inline constexpr int PREVIEW_WIDTH_POINTS = 192;
inline constexpr int PREVIEW_HEIGHT_POINTS = 144;

// The strip below the picture that holds the timeline, in window points.
inline constexpr int TIMELINE_STRIP_POINTS = 32;

// Shows the frame buffer in the current foreground colour, with the cursor, and
// the timeline's strip.
void display_present(const CursorView& cursor, const TimelineView& timeline);

// Where a click at (x, y) in window points falls on the timeline's bar, as a
// share of its length from 0 to 1; nothing when it falls elsewhere.
std::optional<double> display_timeline_at(std::int32_t x, std::int32_t y);

// The display's refresh rate, for limiting how often the picture is shown.
double display_refresh_hz();

void display_toggle_fullscreen();
void display_set_title(const std::string& title);

// Where the picture lies in the window (above the timeline's strip), in the
// units of host mouse motion.
Rect display_picture_in_window();

// The host's textures were lost (a device reset); make them anew.
void display_textures_lost();

// The window's host id, to tell its events from others.
std::uint32_t display_window_id();

}  // namespace zephyra

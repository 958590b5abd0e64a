// The window itself: opening and closing it, showing the picture in it (scaled
// with the chosen filter, letter-boxed, the driver's cursor drawn over it), the
// fullscreen switch and the title.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host_settings.h"
#include "platform/window_picture.h"

namespace zephyra {

// Opens the window, hidden host pointer over the picture; false with a reason.
bool display_open(const HostSettings& settings, std::string& reason);
void display_close();
bool display_is_open();

// Shows the frame buffer in the current foreground colour, with the cursor.
void display_present(const CursorView& cursor);

// The display's refresh rate, for limiting how often the picture is shown.
double display_refresh_hz();

void display_toggle_fullscreen();
void display_set_title(const std::string& title);

// Where the picture lies in the window, in the units of host mouse motion.
Rect display_picture_in_window();

// The host's textures were lost (a device reset); make them anew.
void display_textures_lost();

// The window's host id, to tell its events from others.
std::uint32_t display_window_id();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's own file chooser, through its portal (the desktop portal's
// FileChooser, on the session bus): the chooser a GNOME, KDE or sandboxed desktop
// shows its programs. The call returns at once with a request; the chooser's
// answer comes later as a signal on it, which the start screen looks for while it
// goes on answering. Only a session bus that is there is used, never one started
// for the purpose.
#pragma once

#include <string>
#include <string_view>

#include "backends/window/window_chooser.h"

namespace zephyra {

// Asks the portal for a chooser over the window `parent` ("x11:<id>", or empty);
// false when there is no session bus or no portal on it.
bool portal_start(ChooserPurpose purpose, std::string_view parent);

// Where the portal's chooser stands; with `chosen`, the path.
ChooserState portal_poll(std::string& path);

// Closes the portal's chooser and lets go of the bus.
void portal_cancel();

// The local path of a file:// URI, percent-escapes decoded; empty for any other.
std::string path_of_file_uri(std::string_view uri);

}  // namespace zephyra

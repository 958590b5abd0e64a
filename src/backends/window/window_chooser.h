// SPDX-License-Identifier: GPL-2.0-or-later
// A file chooser of the desktop's, while the window goes on answering: the
// desktop's portal's (window_portal.h) where the session bus has one, else one
// run as a program of its own (zenity, or kdialog, first on a KDE desktop), the
// path it prints being the person's choice. Without any, the start screen asks
// for a path to be typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zephyra {

enum class ChooserPurpose : std::uint8_t {
    open,  // an existing replay
    save,  // a new file to record into (the chooser asks before replacing one)
};

enum class ChooserState : std::uint8_t { running, chosen, cancelled };

// What every chooser shows, whichever runs: its title, and the name it offers
// for a new replay.
inline constexpr const char* NEW_REPLAY_NAME = "drawing.rep";
inline const char* chooser_title(ChooserPurpose purpose) {
    return purpose == ChooserPurpose::open ? "Open a replay" : "Draw a new replay: save it as";
}

// Starts a chooser over the window `parent` ("x11:<id>", or empty); false when
// the desktop has none.
bool chooser_start(ChooserPurpose purpose, std::string_view parent);

// Where the chooser stands; with `chosen`, the path. Takes no time.
ChooserState chooser_poll(std::string& path);

// Ends a chooser still running (the window closed meanwhile).
void chooser_cancel();

}  // namespace zephyra

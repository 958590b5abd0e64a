// SPDX-License-Identifier: GPL-2.0-or-later
// A file chooser of the desktop's, run as a program of its own (zenity, or
// kdialog, first on a KDE desktop) while the window goes on answering: the path
// it prints is the person's choice. Without one, the start screen asks for a
// path to be typed.
#pragma once

#include <cstdint>
#include <string>

namespace zephyra {

enum class ChooserPurpose : std::uint8_t {
    open,  // an existing replay
    save,  // a new file to record into (the chooser asks before replacing one)
};

enum class ChooserState : std::uint8_t { running, chosen, cancelled };

// Starts a chooser; false when the desktop has none.
bool chooser_start(ChooserPurpose purpose);

// Where the chooser stands; with `chosen`, the path. Takes no time.
ChooserState chooser_poll(std::string& path);

// Ends a chooser still running (the window closed meanwhile).
void chooser_cancel();

}  // namespace zephyra

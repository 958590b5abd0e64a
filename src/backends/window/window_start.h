// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen: what the window shows when Zephyra has a display but no
// replay to play (started from the desktop's menu, or with a file it cannot
// load). It offers to open a replay (through a file chooser, window_chooser.h,
// or a path typed in), to draw a new one (a recording), the bundled examples and
// the replays played lately; a replay file dropped on the window plays too.
// Keys (Up, Down, Enter, Esc) and the mouse choose; closing the window or Esc
// quits. The player's key for its list of keys shows them here too, and its key
// for another replay takes "Open a replay...".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/window/window_display.h"

namespace zephyra {

struct StartScreen {
    // A replay played lately, and the pass it was left at before its end (0: none).
    struct Recent {
        std::string path;
        std::uint64_t left_at = 0;
    };
    std::vector<std::string> examples;  // paths of the bundled examples
    std::vector<Recent> recent;         // replays played lately, the latest first
    std::string note;                   // why the start screen shows (a file not loaded), or empty
    bool open_at_once = false;          // "Open a replay..." is taken as the screen shows
};

struct StartChoice {
    enum class Kind : std::uint8_t { quit, play, draw };
    Kind kind = Kind::quit;
    std::string path;      // the replay to play, or the file to record into
    bool replace = false;  // draw: the person agreed to replace the file there
    // play: go on from this pass, paused there (0: from the start).
    std::uint64_t start_at = 0;
};

// Shows the start screen in the window (opening it when it is not open) until
// the person chooses; quit when the window is closed or there is no display.
StartChoice window_start_screen(const StartScreen& screen);

// The start screen's rows and what each choice does, without the host: the menu
// as the person moves through it.
struct StartMenu {
    enum class Action : std::uint8_t { none, open, draw, play };
    struct Entry {
        MenuRow row;
        Action action = Action::none;
        std::string path;            // play: the replay
        std::uint64_t start_at = 0;  // play: from this pass (0: from the start)
    };
    std::vector<Entry> entries;
    std::size_t selected = 0;  // an entry with an action
};

StartMenu start_menu(const StartScreen& screen);

// The rows to show, the selected choice highlighted.
std::vector<MenuRow> start_menu_rows(const StartMenu& menu);

// A path as people read it: the home folder as ~, a name with bytes to escape
// as the shell writes it.
std::string shown_path(const std::string& path);

// A path as typed, with a leading "~" for the home folder as a shell reads it.
std::string typed_path(const std::string& typed);

// Moves the selection to the next choice down (step 1) or up (-1), round the end.
void start_menu_move(StartMenu& menu, int step);

// Selects the choice at row `row`; false when the row is no choice.
bool start_menu_select(StartMenu& menu, std::size_t row);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The list of the window's keys, shown over the picture (or over the start
// screen) at a key of the hotkey table that the program never sees. Its rows
// come from that table, the one --help and the manual page print, in the
// start screen's kinds of rows, so that the start screen's drawing lays them out
// (a long effect wraps onto further lines).
#pragma once

#include <vector>

#include "backends/window/window_display.h"

namespace zephyra {

// A title, a row for each of the window's hotkeys (its keys in a column of their
// own, then what they do) and how to close the list.
std::vector<MenuRow> help_rows();

}  // namespace zephyra

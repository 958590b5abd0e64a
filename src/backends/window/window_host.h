// SPDX-License-Identifier: GPL-2.0-or-later
// The window back end: a desktop window with sound, through SDL. It lives in its
// own library, which only the executable and the window's tests link.
#pragma once

#include <optional>
#include <string>

#include "host/host.h"

namespace zephyra {

const Host& window_host();

// Several runs in one window (the start screen's session): a run's end keeps the
// window open for the next one, until window_close.
void window_keep_between_runs(bool keep);
void window_close();

// A replay file dropped on the window during a run, which ended that run to play
// it next; taken once.
std::optional<std::string> window_take_dropped_replay();

// The person closed the window (during a run or at its end).
bool window_was_closed();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The window back end: a desktop window with sound, through SDL. It lives in its
// own library, which only the executable and the window's tests link.
#pragma once

#include <cstdint>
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

// What the person asked to follow a run: its end as the run has it, the start
// screen (Ctrl+F4), or the start screen's "Open a replay..." at once (Ctrl+O).
enum class AfterRun : std::uint8_t { replay_end, start_screen, open_replay };
// What was asked to follow the last run; taken once.
AfterRun window_take_after_run();

// The person closed the window (during a run or at its end).
bool window_was_closed();

}  // namespace zephyra

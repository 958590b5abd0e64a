// SPDX-License-Identifier: GPL-2.0-or-later
// --decode: a replay file as a listing on standard output, one event a line, or
// with --json as JSON lines for scripts (docs/recording.md describes both).
#pragma once

#include "app/options.h"

namespace zephyra {

// Prints the listing of options.replay_path; returns the exit status: 0 when the
// file could be read, whatever it holds, 1 (with a message) when it could not.
int print_replay_listing(const RunOptions& options);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// What the window says of a replay file before it plays it: an empty file has
// nothing to play (and is not played: the start screen says so), and a file
// that holds no command at all (a text file chosen by mistake) plays but draws
// nothing, which the strip says as the run opens, where a black picture alone
// would leave the person guessing.
#pragma once

#include <string>
#include <string_view>

#include "input/replay.h"

namespace zephyra {

// "'x.rep' is empty: there is nothing to play" for a readable file with nothing
// to play; empty otherwise. `name` is the file's name without its folder.
std::string empty_replay_note(const ReplayBytes& bytes, std::string_view name);

// "'notes.txt' holds no command: it draws nothing" for a readable file with
// something to play but no command in it; empty otherwise.
std::string no_command_note(const ReplayBytes& bytes, std::string_view name);

}  // namespace zephyra

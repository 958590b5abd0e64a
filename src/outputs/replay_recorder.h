// SPDX-License-Identifier: GPL-2.0-or-later
// --record FILE: the run's consumer that writes every event the program takes as
// a replay (see input/event_codes.h for the codes), so that playing FILE makes
// the same picture after every pass and the same tone.
//
// The codes are kept in memory (a replay holds at most 32,000 bytes) and written
// to FILE once, when the run ends however it ends (the end code '%' typed, the
// window closed, Ctrl-C, a stop signal, the input script used up, the event
// limit), each recording closed by '%' (after an 'A' that switches auto-draw off
// if the session ended while it ran). FILE is refused before the picture starts
// if anything is there already, unless --force is given; and it is put in place
// only if nothing has appeared there meanwhile, or else the recording is kept
// beside it under the name the message gives. A session that took no event
// before its end (a stop signal at once, the window closed, '%' typed first)
// leaves a file at its path as it was, even with --force, and says so: its
// recording would hold nothing of the person's.
//
// Room: the window's note tells how many bytes are left. With 1,000 left it warns
// (also on standard error); once the longest code would not fit, the session
// ends at the program's next request for an event, so that the recording holds
// every event the session took.
#pragma once

#include <cstddef>
#include <string>

#include "shell/run.h"

namespace zephyra {

// The recorder as the run's consumer: it records only when --record names a file.
const RunConsumer& replay_recorder();

// Whether the last recording, taking no event, left the file at its path as it was.
bool recording_left_file_as_it_was();

// The window's note for `room_left` bytes of room.
std::string recording_note(std::size_t room_left);

// With this much room left, the recorder warns.
inline constexpr std::size_t RECORDING_WARNING_BYTES = 1000;

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The player: moving about in a run. What a run shows after pass N depends only on
// the replay, the options, the scripted input and the live input with the moment
// it arrived; so a seek back computes the run again from its start, unseen and at
// full speed, up to pass N, and a seek forward runs ahead unseen from where it
// stands. Either way the picture, the tone and every value the program holds are
// then exactly those of a straight run stopped after N passes.
//
// Live input (keys, mouse motion and buttons from a person at the window) is kept
// on a tape with the look for input at which the program first saw it
// (platform/live_input.h), and a run computed again is given it at the same
// looks. Input given after a seek back replaces the taped input from that point
// on: the person takes the run a new way.
//
// The session (the tape and the seek under way) outlives the runs it spans,
// which the platform's reset starts afresh; the run (shell/run.h) starts a new session.
#pragma once

#include <cstdint>

#include "host/seek.h"

namespace zephyra {

// Moves the run to `passes` finished passes: back (or to where it stands) by
// throwing RunRestart, forward by running ahead. The back end learns the arrival
// through seek_reached.
void seek_to(std::uint64_t passes, AfterSeek after);

}  // namespace zephyra

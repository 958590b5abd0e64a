// SPDX-License-Identifier: GPL-2.0-or-later
// Where a seek of the player stands, as the seam sees it: while a seek is under
// way the back end shows nothing, keeps no pace and waits for no one, and live
// input is not asked for. The player (player/player.h) starts seeks; the back
// ends check, at the end of every pass and at every look for input, whether the
// seek has reached its pass.
#pragma once

#include <cstdint>
#include <optional>

namespace zephyra {

// What to do once a seek has reached its pass.
enum class AfterSeek : std::uint8_t { hold, play };

struct SeekGoal {
    std::optional<std::uint64_t> passes;  // passes to reach unseen; none: not seeking
    AfterSeek after = AfterSeek::play;
};

// Outlives the runs it spans: a seek back ends the run and reaches its pass in
// the run computed again.
extern SeekGoal seek_goal;

// A seek is under way.
bool seek_under_way();

// The seek has reached its pass: clears it and tells what to do now.
std::optional<AfterSeek> seek_reached();

// The seek cannot go on (the run waits for live input that was never given, or
// ended before the pass): it stops where the run stands.
void seek_stalled();

}  // namespace zephyra

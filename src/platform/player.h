// The player: moving about in a run. What a run shows after pass N depends only on
// the replay, the options, the scripted input and the live input with the moment
// it arrived; so a seek back computes the run again from its start, unseen and at
// full speed, up to pass N, and a seek forward runs ahead unseen from where it
// stands. Either way the picture, the tone and every value the program holds are
// then exactly those of a straight run stopped after N passes.
//
// Live input (keys, mouse motion and buttons from a person at the window) is kept
// on a tape with the look for input at which the program first saw it
// (live_input.h), and a run computed again is given it at the same looks. Input
// given after a seek back replaces the taped input from that point on: the person
// takes the run a new way.
//
// The session outlives the runs it spans, which the platform's reset starts
// afresh; reset_player starts a new session.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keyboard.h"

namespace zephyra {

// One piece of live input.
struct LiveInput {
    enum class Kind : std::uint8_t {
        key,           // `key` pressed
        motion,        // the pointer moved by (dx, dy) screen pixels
        button_down,   // `button` (1 left, 2 right, 4 middle) went down
        button_up,     // ... went up
        buttons_free,  // every button let go (the window let go of the mouse)
    };
    Kind kind = Kind::key;
    KeyPress key{};
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint16_t button = 0;
};

struct TapedInput {
    std::uint64_t look = 0;  // the look for input (from 1) at which the program sees it
    LiveInput input;
};

// What to do once a seek has reached its pass.
enum class AfterSeek : std::uint8_t { hold, play };

struct PlayerSession {
    std::vector<TapedInput> tape;              // in the order of their looks
    std::optional<std::uint64_t> seek_target;  // passes to reach unseen; none: not seeking
    AfterSeek after_seek = AfterSeek::play;
};

extern PlayerSession player;

// A new session: nothing taped, no seek.
void reset_player();

// Moves the run to `passes` finished passes: back (or to where it stands) by
// throwing RunRestart, forward by running ahead. The back end learns the arrival
// through seek_reached.
void seek_to(std::uint64_t passes, AfterSeek after);

// A seek is under way: the back end shows nothing and keeps no pace, and waits
// for no one.
bool seeking();

// The seek has reached its pass (checked by the back end at the end of every
// pass and at every look): clears it and tells what to do now.
std::optional<AfterSeek> seek_reached();

// The seek cannot go on: the run waits for live input that was never given
// (ahead of everything on the tape). It stops where it stands.
void seek_stalled();

}  // namespace zephyra

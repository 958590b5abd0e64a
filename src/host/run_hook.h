// SPDX-License-Identifier: GPL-2.0-or-later
// The one narrow hook through which consumers watch a run: the trace, the frame
// dump and the PNG, export, recording, the player's seek and the reckoning of a
// replay's chapters. An observer is a record of procedures, each of which may be
// left empty; the hook calls them in the order they were added. Observers never
// change what the program does: they see the picture and the program state as
// they stand, and the back end presents the pass only after every observer has
// seen it. They may end the run, as a limit does (the recording when it is full,
// the drawing session after its '%').
#pragma once

#include <cstdint>

namespace zephyra {

// Where an event the program takes comes from.
enum class EventOrigin : std::uint8_t {
    replay,     // decoded from the replay, its end included
    auto_draw,  // made by auto-draw, or taken again when a key stopped it
    live,       // the keyboard or the mouse, or the stop prompt's yes
};

struct RunObserver {
    // A tracking pass is complete (its scroll done); `pass` counts from 1.
    void (*pass_done)(std::uint64_t pass) = nullptr;
    // The speaker was switched on at a new count, or off.
    void (*tone_changed)(bool sounding, std::uint16_t divisor) = nullptr;
    // The event source has put an event into the event fields (and, for a
    // recorded position or an auto-draw move, the cursor where it goes); `origin`
    // says where it came from.
    void (*event_taken)(EventOrigin origin) = nullptr;
    // The command loop starts a drawing tool: `command` is its letter as upper
    // case (B, C, F, L, M, R or V); the tool draws from the next pass on.
    void (*tool_started)(std::uint8_t command) = nullptr;
};

inline constexpr int MOST_RUN_OBSERVERS = 8;

// Adds an observer for the rest of the run; false when all places are taken.
bool add_run_observer(const RunObserver& observer);

// The end of a tracking pass: counts it, lets every observer see it (the trace
// writes its line), then after_pass.
void finish_pass();

// The rest of a pass's end, once its observers have seen it: ends the run there
// on a stop signal or at the pass limit, else the back end presents the picture
// and keeps the pace.
void after_pass();

// Tracking passes finished since the platform was reset.
std::uint64_t passes_finished();

// Ends the run (status 0, as a quit) right after pass `limit`, once its observers
// have seen it; no limit after a reset.
void set_pass_limit(std::uint64_t limit);

// The speaker changed: tells the observers. Called by the speaker stand-in.
void announce_tone(bool sounding, std::uint16_t divisor);

// The event source produced an event: tells the observers.
void announce_event(EventOrigin origin);

// The command loop starts the tool of a command letter: tells the observers.
void announce_tool(std::uint8_t command);

}  // namespace zephyra

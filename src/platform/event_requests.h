// SPDX-License-Identifier: GPL-2.0-or-later
// The event source's calls, counted. Each call of the event source first reports
// here: that is where scripted live input arrives (entries due at this call), where
// an event limit ends the run, and where a stop signal is noticed in a run that
// never waits.
#pragma once

#include <cstdint>

namespace zephyra {

// Ends the run (status 0) when the event source is about to be asked for the
// (limit + 1)th time; no limit after a reset.
void set_event_limit(std::uint64_t limit);

// Called at the start of every call of the event source, before any of its
// checks: ends the run on a stop signal or at the limit, counts the call and
// applies the scripted input due.
void note_event_request();

// Calls of the event source counted since the platform was reset.
std::uint64_t event_requests();

}  // namespace zephyra

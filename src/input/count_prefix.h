// SPDX-License-Identifier: GPL-2.0-or-later
// The count prefix: digits in front of an event form a number that the tracking
// loop takes as its new step size. Every event of the program passes here.
#pragma once

#include <cstdint>

namespace zephyra {

// Reads events until one is not part of a count; on return `count` holds the
// number read (0 if none, modulo 65536 read as signed) and the event fields hold
// the event that ended it. A NO_EVENT after a digit is passed over.
void read_count(std::int16_t& count);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Auto-draw: a random walk of the drawing cursor that goes on drawing by itself
// once the replay is over, until a key is pressed. About 96 requests in 100 move
// the cursor; the rest step the background colour, give '+' or '-', or switch
// between fresh moves (a new direction every time) and drift moves (keep going).
#pragma once

#include <cstdint>

namespace zephyra {

// One step of auto-draw into the event fields, or the end of auto-draw on a key.
void next_auto_event();

// The next pseudo-random number, 0 to 32767: a linear congruential generator
// (state * 22695477 + 1 modulo 2^32), bits 16 to 30 of the new state.
int random15();

// Sets the generator's state (the platform's random_state) to the 16-bit seed.
void seed_random(std::uint16_t seed);

// The direction for a number 1 to 8: 1-3 give -1, 4-5 give 0, 6-8 give +1.
std::int16_t auto_direction(int n);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The two scroll effects that follow every tracking pass. Counts are bank rows:
// one bank row holds one even and one odd scan line, so a count of n moves the
// picture by 2n scan lines. Only whole rows are moved or blanked.
#pragma once

#include <cstdint>

namespace zephyra {

inline constexpr std::int16_t SCROLL_UP_LIMIT = 100;
inline constexpr std::int16_t SCROLL_CONVERGE_LIMIT = 50;

// Moves the picture up by n bank rows and blanks the rows uncovered at the
// bottom. A count below 0 acts as 0, above 100 as 100.
void scroll_up(std::int16_t n);

// Moves the upper half down and the lower half up by n bank rows, so that both
// flow into bank row 50, and blanks the rows uncovered at the top and bottom.
// A count below 0 acts as 0, above 50 as 50.
void scroll_converge(std::int16_t n);

}  // namespace zephyra

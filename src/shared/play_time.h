// SPDX-License-Identifier: GPL-2.0-or-later
// Passes as playing time: after N passes at P passes a second, N / P seconds
// have played (pass k shows from (k - 1) / P to k / P seconds, as in an export).
// Every face, the listing and the export's messages show times through these,
// so that "1:05" means the same pass everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace zephyra {

// The playing time of `passes` passes, in whole milliseconds (rounded down); 0
// without a pace (passes_per_second 0: flat out, no time to speak of).
std::uint64_t play_time_ms(std::uint64_t passes, std::uint32_t passes_per_second);

// The same as people read it, in whole seconds (rounded down): "0:07", "1:05",
// "59:59", from an hour on "1:02:05"; empty without a pace.
std::string play_time_text(std::uint64_t passes, std::uint32_t passes_per_second);

// Under an idle limit of `limit_ms`, how many passes in a row a still picture
// is shown for at P passes a second: as many as the limit holds, at least one.
// The export leaves the passes beyond them out of its time axis; the player
// runs them at once.
std::uint64_t idle_passes_shown(std::uint64_t limit_ms, std::uint32_t passes_per_second);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// A replay file's bytes as the loader would take them: no further than its first
// REPLAY_READ_LIMIT_BYTES, and one byte more that tells whether it goes on. For
// the readers that need the file itself (the listing, the gallery's copy), not
// the data the text rules keep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zephyra {

// Reads at most the loader's limit and one byte more into `bytes`; false with
// the reason ("is a directory", the system's words) when the file cannot be
// opened or read.
bool read_replay_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                      std::string& reason);

}  // namespace zephyra

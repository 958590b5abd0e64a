// SPDX-License-Identifier: GPL-2.0-or-later
// What the start screen offers besides a file chooser: the replays played
// lately, kept as one absolute path a line (the latest first), each after the
// pass it was left at and a tab where it was left before its end ("1234\t/..."; an
// older list's lines are the path alone), in the user's state folder
// ($XDG_STATE_HOME/zephyra/recent, by default
// ~/.local/state/zephyra/recent), and the bundled examples, found beside the
// executable: installed, in share/zephyra/examples; in the build tree, the
// repository's examples/ through a link the build makes next to the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zephyra {

inline constexpr std::size_t MOST_RECENT_REPLAYS = 6;

// The list after `path` was played: it comes first, once, and the list keeps at
// most MOST_RECENT_REPLAYS.
std::vector<std::string> recent_after(std::vector<std::string> recent, const std::string& path);

// The file the list is kept in; empty when neither XDG_STATE_HOME nor HOME is set.
std::filesystem::path recent_replays_file();

// A replay played lately, and the pass it was left at (0: at its start or its
// end, where there is nothing to go on from).
struct RecentReplay {
    std::string path;
    std::uint64_t left_at = 0;
    bool operator==(const RecentReplay&) const = default;
};

// The list as kept, without the files that are gone.
std::vector<RecentReplay> read_recent_entries();
// ... its paths alone.
std::vector<std::string> read_recent_replays();

// Puts `path` (made absolute) first in the kept list, left at pass `left_at`, if
// it is a regular file (not a pipe or a device, which cannot be played again); a
// list that cannot be written is left as it was, silently: it is a convenience.
void remember_replay(const std::string& path, std::uint64_t left_at = 0);

// The bundled example replays, sorted by name; none when they cannot be found.
std::vector<std::string> bundled_examples();

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The listing (input/replay_listing.h) reads the bytes as a run takes them, so
// "no command" means what the run will see.
#include "app/replay_notes.h"

#include <algorithm>
#include <vector>

#include "input/replay_listing.h"
#include "shared/printable.h"

namespace zephyra {

std::string empty_replay_note(const ReplayBytes& bytes, std::string_view name) {
    if (!bytes.readable || !bytes.kept.empty()) {
        return "";
    }
    return quoted_name(name) + " is empty: there is nothing to play";
}

std::string no_command_note(const ReplayBytes& bytes, std::string_view name) {
    if (!bytes.readable || bytes.kept.empty()) {
        return "";
    }
    const std::vector<ListingLine> lines = list_replay(bytes.kept, false);
    const bool commands = std::any_of(lines.begin(), lines.end(), [](const ListingLine& line) {
        return line.kind == ListingKind::command;
    });
    return commands ? "" : quoted_name(name) + " holds no command: it draws nothing";
}

}  // namespace zephyra

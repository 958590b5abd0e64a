// SPDX-License-Identifier: GPL-2.0-or-later
// What Zephyra keeps between sessions for the person (the replays played
// lately, the window's volume), one small text file each in the user's state
// folder: $XDG_STATE_HOME/zephyra/, by default ~/.local/state/zephyra/. A file
// is written whole (through a temporary file renamed into place) or not at all;
// one that cannot be written is left as it was, silently: these are
// conveniences.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zephyra {

// The state file `name`; empty when neither XDG_STATE_HOME nor HOME is set.
std::filesystem::path state_file(std::string_view name);

// The file's text, or nothing when it cannot be read.
std::optional<std::string> read_state_file(std::string_view name);

// Replaces the file's text; false when it could not.
bool write_state_file(std::string_view name, const std::string& text);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// Scripted live input: key presses and mouse states that stand in for a person at
// the keyboard and mouse. One entry a line:
//
//   REQUEST key KEY
//   REQUEST mouse X Y BUTTONS
//
// REQUEST (a decimal number >= 1, non-decreasing through the file) is the call of
// the program's event source at whose start the entry is applied. Whenever the
// program waits for live input and nothing is there, the next group of entries
// (those with the smallest REQUEST not yet applied) is applied at once. Blank
// lines and lines whose first non-blank character is '#' are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace zephyra {

struct ScriptEntry {
    std::uint64_t request = 0;
    bool is_mouse = false;
    KeyPress key;              // for a key entry
    std::int32_t mouse_x = 0;  // for a mouse entry
    std::int32_t mouse_y = 0;
    std::uint16_t buttons = 0;
};

struct ScriptParse {
    std::vector<ScriptEntry> entries;
    std::string error;  // empty when the script is well formed; names the line otherwise
};

ScriptParse parse_input_script(std::string_view text);

// Decodes a KEY word of the script: "a", "space", "F1", "shift-F2", "char:41" ...
std::optional<KeyPress> parse_key_name(std::string_view name);

// Installs the entries to be applied (replacing any earlier script); they must
// outlive the run.
void install_input_script(std::span<const ScriptEntry> entries);

// Applies, in file order, every entry whose REQUEST is at most `request`.
void apply_script_entries_due(std::uint64_t request);

// Applies the next group of entries; false when none remains.
bool apply_next_script_group();

}  // namespace zephyra

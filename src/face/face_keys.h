// SPDX-License-Identifier: GPL-2.0-or-later
// Keys to player actions, for every face: a back end names the key that went
// down by its place on the PC's keyboard (a PcKeyStroke, as it does for the
// BIOS: platform/bios_keys.h), and the face's column of the hotkey table
// (hotkeys.h) says which action it asks for. The table's key names are the data:
// "Alt+Left" in the window's column and "Alt+[" in the page's are read as the
// keys they name, so the table that --help prints is the one the faces act on.
//
// How a combination matches a key stroke: the key is the one named ("Enter"
// also names the keypad's Enter); the modifiers named are held; Ctrl and Alt
// that it does not name are not (Ctrl+Alt is AltGr on many layouts, and types);
// Shift that it does not name is not held on a key of the main block, where it
// types another character (Alt+Shift+. is Alt with '>'), and does not matter on
// the others (Ctrl+Shift+F11 is slower still).
#pragma once

#include <optional>
#include <string_view>

#include "face/hotkeys.h"
#include "platform/bios_keys.h"

namespace zephyra {

// The action a key stroke asks for in the face, or none (the key is the program's).
PlayerAction face_hotkey_for(const PcKeyStroke& stroke, FaceKind face);

// A key combination as the table names it ("Alt+Shift+["), as the key stroke
// that presses it; nothing for a name it does not know.
std::optional<PcKeyStroke> key_stroke_named(std::string_view combination);

// The key whose release ends fast forward (the F12 of Alt+F12, whatever is held
// by then).
bool ends_fast_forward(const PcKeyStroke& released);

}  // namespace zephyra

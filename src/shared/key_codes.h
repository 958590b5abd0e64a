// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard's codes as the BIOS hands them over: control characters, and
// the scan codes of the extended keys (character 0) that the program acts on.
// The keyboard buffer, the console, scripted input, the window's key translation
// and the program's event handling all speak in these.
#pragma once

#include <cstdint>

namespace zephyra {

inline constexpr std::uint8_t CHAR_CTRL_C = 3;
inline constexpr std::uint8_t CHAR_BELL = 7;
inline constexpr std::uint8_t CHAR_BACKSPACE = 8;
inline constexpr std::uint8_t CHAR_TAB = 9;
inline constexpr std::uint8_t CHAR_LINE_FEED = 10;
inline constexpr std::uint8_t CHAR_ENTER = 13;  // also the carriage return
inline constexpr std::uint8_t CHAR_ESC = 27;

inline constexpr std::uint8_t SCAN_F1 = 0x3B;
inline constexpr std::uint8_t SCAN_F2 = 0x3C;
inline constexpr std::uint8_t SCAN_F3 = 0x3D;
inline constexpr std::uint8_t SCAN_F4 = 0x3E;
inline constexpr std::uint8_t SCAN_F7 = 0x41;
inline constexpr std::uint8_t SCAN_F8 = 0x42;
inline constexpr std::uint8_t SCAN_HOME = 0x47;
inline constexpr std::uint8_t SCAN_UP = 0x48;
inline constexpr std::uint8_t SCAN_PGUP = 0x49;
inline constexpr std::uint8_t SCAN_LEFT = 0x4B;
inline constexpr std::uint8_t SCAN_RIGHT = 0x4D;
inline constexpr std::uint8_t SCAN_END = 0x4F;
inline constexpr std::uint8_t SCAN_DOWN = 0x50;
inline constexpr std::uint8_t SCAN_PGDN = 0x51;
inline constexpr std::uint8_t SCAN_INSERT = 0x52;
inline constexpr std::uint8_t SCAN_DELETE = 0x53;
inline constexpr std::uint8_t SCAN_KEYPAD_5 = 0x4C;
inline constexpr std::uint8_t SCAN_KEYPAD_MINUS = 0x4A;
inline constexpr std::uint8_t SCAN_KEYPAD_PLUS = 0x4E;
inline constexpr std::uint8_t SCAN_KEYPAD_STAR = 0x37;
inline constexpr std::uint8_t SCAN_SLASH = 0x35;  // also the keypad's
// The cursor keys with Ctrl (the BIOS gave none for Up, Down, Insert, Delete).
inline constexpr std::uint8_t SCAN_CTRL_LEFT = 0x73;
inline constexpr std::uint8_t SCAN_CTRL_RIGHT = 0x74;
inline constexpr std::uint8_t SCAN_CTRL_END = 0x75;
inline constexpr std::uint8_t SCAN_CTRL_PGDN = 0x76;
inline constexpr std::uint8_t SCAN_CTRL_HOME = 0x77;
inline constexpr std::uint8_t SCAN_CTRL_PGUP = 0x84;
inline constexpr std::uint8_t SCAN_SHIFT_F1 = 0x54;
inline constexpr std::uint8_t SCAN_SHIFT_F2 = 0x55;

}  // namespace zephyra

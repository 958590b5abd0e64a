// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside the program (a line of an input script, a command-line
// value, a file's name) as a message on the terminal may show it, so that an
// escape sequence or a newline in it is shown rather than obeyed by the
// terminal, and a NUL does not cut the message short. Printable ASCII and
// well-formed UTF-8 (but its C1 controls) stay as they are; control bytes, DEL
// and bytes that are not UTF-8 are escaped.
//
// File names are shown as a shell would take them back: an ordinary name in
// single quotes ('out.png'); a name with a byte to escape in the shell's $'...'
// form, where \n, \t and \r stand for those controls, \xHH for any other byte,
// and \\ and \' for the backslash and the quote ($'two\nlines.png').
#pragma once

#include <string>
#include <string_view>

namespace zephyra {

// `text` with each byte to escape as \xHH.
std::string printable(std::string_view text);

// How a message names a file: 'NAME', or $'...' where NAME has bytes to escape.
std::string quoted_name(std::string_view name);

// The same for a name that stands on its own (a window's title, a list of
// files): an ordinary name bare, as it is.
std::string shown_name(std::string_view name);

}  // namespace zephyra

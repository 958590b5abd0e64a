// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside the program (a line of an input script, a command-line
// value) as a message on the terminal may show it: control bytes, DEL and bytes
// that are not UTF-8 become \xHH, so that an escape sequence is shown rather
// than obeyed by the terminal, and a NUL does not cut the message short.
// Printable ASCII and well-formed UTF-8 (but its C1 controls) stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace zephyra {

std::string printable(std::string_view text);

}  // namespace zephyra

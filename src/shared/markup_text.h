// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside put into HTML or XML as the text of an element: the three
// characters that markup reads there (& < >) as their references. Not for an
// attribute's value, where quotes would need them too.
#pragma once

#include <string>
#include <string_view>

namespace zephyra {

std::string markup_escaped(std::string_view text);

}  // namespace zephyra

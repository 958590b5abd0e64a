// SPDX-License-Identifier: GPL-2.0-or-later
// Zephyra's copyright and licence, as --version and the manual page state them,
// a line each.
#pragma once

#include <array>
#include <string_view>

namespace zephyra {

inline constexpr std::array<std::string_view, 4> LICENCE_NOTICE = {
    "Copyright 2026 the Zephyra developers",
    "License GPL-2.0-or-later: GNU GPL version 2 or later "
    "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

}  // namespace zephyra

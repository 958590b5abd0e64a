// SPDX-License-Identifier: GPL-2.0-or-later
// The exit statuses of zephyra and when each is returned: one table, which
// --help prints, the manual page lists and the guide shows (the tests check
// that they agree).
#pragma once

#include <span>
#include <string_view>

namespace zephyra {

struct ExitStatusRow {
    int status = 0;
    std::string_view when;  // one line: the cases that end the program with it
};

// Every exit status, from the lowest.
std::span<const ExitStatusRow> exit_status_table();

}  // namespace zephyra

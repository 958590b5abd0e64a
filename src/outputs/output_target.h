// SPDX-License-Identifier: GPL-2.0-or-later
// Where an output named on the command line really goes. A name may reach its
// file through symbolic links, one of them perhaps pointing where nothing is yet;
// or it may name one of the process's own open descriptors (/dev/stdout,
// /dev/fd/2, /proc/self/fd/1), behind which a shell's redirection or a pipe
// stands. Writing whole-or-nothing replaces the file at the end of the links and
// keeps the links; a descriptor can only be written in place, never replaced.
#pragma once

#include <string>

namespace zephyra {

struct OutputTarget {
    // The file at the end of the links, with its folder's real path: where the
    // output is put (it may not exist yet). Empty for a descriptor.
    std::string path;
    int descriptor = -1;  // the process's own descriptor the name reaches, or -1
    std::string error;    // why the name leads nowhere (a loop of links); empty if fine
};

// Follows `name` link by link as opening it would, without needing the last
// link's file to exist.
OutputTarget resolve_output_target(const std::string& name);

// Whether two names reach one regular file (or one place where a file is still
// to be made), so that writing one would destroy the other. Names that meet in a
// terminal or another device are not counted: both can be used at once.
bool names_one_file(const std::string& a, const std::string& b);

}  // namespace zephyra

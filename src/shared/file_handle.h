// SPDX-License-Identifier: GPL-2.0-or-later
// An open C file that closes itself: the replay file while it loads, output files
// while they are written.
#pragma once

#include <cstdio>
#include <memory>

namespace zephyra {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace zephyra

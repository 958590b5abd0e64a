// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/claimed_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zephyra {

// For "dir/demo.rep" this gives "demo"; a path whose stem is empty gives "zephyra".
std::string replay_stem(std::string_view replay_path) {
    std::string stem = std::filesystem::path(replay_path).stem().string();
    return stem.empty() ? "zephyra" : stem;
}

// Attempts 0 and 1 add no number: "demo" with "png" gives "demo.png", and attempt 2 gives
// "demo-2.png".
std::string numbered_name(std::string name, std::uint32_t attempt, std::string_view extension) {
    if (attempt > 1) {
        name += "-" + std::to_string(attempt);
    }
    return name + "." + std::string(extension);
}

bool claim_free_name(const std::filesystem::path& folder,
                     const std::function<std::string(std::uint32_t attempt)>& name_for,
                     std::uint32_t most, std::string& path) {
    for (std::uint32_t attempt = 1; attempt <= most; ++attempt) {
        const std::string candidate = (folder / name_for(attempt)).string();
        // O_EXCL makes the creation fail with EEXIST when the name exists, so testing the name and
        // taking it are one step. Any other error ends the search at once with errno kept. With
        // `most` 0 the result is false with EEXIST. `path` is set only on success.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            path = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/replay_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "input/replay.h"
#include "shared/file_handle.h"

namespace zephyra {

// Reads the raw file in 64 KiB chunks, appended to whatever `bytes` already holds, until a short
// read or until REPLAY_READ_LIMIT_BYTES + 1 bytes are held; a size above the limit is how the
// caller learns the file goes on.
bool read_replay_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                      std::string& reason) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        reason = "is a directory";
        return false;
    }
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    std::array<std::uint8_t, 1 << 16> chunk{};
    // With limit − 10 bytes held, wanted is 11; once the extra byte is in, this test fails.
    while (bytes.size() <= REPLAY_READ_LIMIT_BYTES) {
        const std::size_t wanted =
            std::min(chunk.size(), REPLAY_READ_LIMIT_BYTES + 1 - bytes.size());
        const std::size_t got = std::fread(chunk.data(), 1, wanted, file.get());
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < wanted) {
            break;
        }
    }
    // A short read means end of file or an error; only ferror tells the two apart.
    if (std::ferror(file.get()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zephyra

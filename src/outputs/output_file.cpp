// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyra {

namespace {

std::string system_reason() { return std::strerror(errno); }

// Writes the content through to the disk and closes the file; on failure the
// temporary file is removed.
bool flush_to_disk(OutputFile& output, std::string& reason) {
    if (!output.file) {
        reason = "not open";
        return false;
    }
    std::FILE* file = output.file.get();
    const bool written =
        std::fflush(file) == 0 && std::ferror(file) == 0 && fsync(fileno(file)) == 0;
    if (!written) {
        reason = system_reason();
        discard_output(output);
        return false;
    }
    output.file.reset();
    return true;
}

// rename() without replacing anything: a hard link fails where a file exists, and
// the temporary name goes once the link is made. A file system without hard
// links gets a look first, which leaves only a moment's gap.
bool rename_if_absent(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    struct stat existing {};
    if (lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool create_output(OutputFile& output, const std::string& path, std::string& reason) {
    discard_output(output);
    std::error_code error;
    if (path.empty()) {
        reason = "empty file name";
        return false;
    }
    std::filesystem::path target(path);
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (std::filesystem::is_directory(status)) {
        reason = "is a directory";
        return false;
    }
    // The rename at the end would put a plain file in place of a device or a
    // pipe (as root even /dev/null), and in place of a symbolic link instead of
    // the file it points to.
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status)) {
            reason = "not a regular file";
            return false;
        }
        target = std::filesystem::canonical(target, error);
        if (error) {
            reason = error.message();
            return false;
        }
    }
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string hidden_name = ".";
    hidden_name += target.filename().string();
    hidden_name += ".XXXXXX";
    const std::string pattern = (directory / hidden_name).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        reason = system_reason();
        return false;
    }
    // mkstemp makes the file private; the result should look like any other file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    output.file.reset(fdopen(fd, "wb"));
    if (!output.file) {
        reason = system_reason();
        close(fd);
        unlink(name.data());
        return false;
    }
    output.path = target.string();
    output.temp_path = name.data();
    return true;
}

bool commit_output(OutputFile& output, std::string& reason) {
    if (!flush_to_disk(output, reason)) {
        return false;
    }
    if (std::rename(output.temp_path.c_str(), output.path.c_str()) != 0) {
        reason = system_reason();
        unlink(output.temp_path.c_str());
        output.temp_path.clear();
        return false;
    }
    output.temp_path.clear();
    return true;
}

bool commit_output_if_absent(OutputFile& output, std::string& reason, std::string& kept_path) {
    if (!flush_to_disk(output, reason)) {
        return false;
    }
    if (rename_if_absent(output.temp_path, output.path)) {
        output.temp_path.clear();
        return true;
    }
    const bool target_appeared = errno == EEXIST;
    reason = system_reason();
    if (target_appeared) {
        kept_path = output.temp_path;
    } else {
        unlink(output.temp_path.c_str());
    }
    output.temp_path.clear();
    return false;
}

void discard_output(OutputFile& output) {
    output.file.reset();
    if (!output.temp_path.empty()) {
        unlink(output.temp_path.c_str());
        output.temp_path.clear();
    }
}

}  // namespace zephyra

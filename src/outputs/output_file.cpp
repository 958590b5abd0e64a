// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outputs/output_target.h"

namespace zephyra {

namespace {

namespace fs = std::filesystem;

// Hidden names for content on its way: short, so that a target whose name is as
// long as the file system allows still gets one.
constexpr const char* HIDDEN_PREFIX = ".zephyra-";
constexpr int NAME_ATTEMPTS = 100;

std::string system_reason() { return std::strerror(errno); }

std::string folder_of(const std::string& path) {
    const fs::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : ".";
}

std::string random_hidden_name(const std::string& folder) {
    static constexpr std::string_view LETTERS =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, LETTERS.size() - 1);
    std::string name = folder + "/" + HIDDEN_PREFIX;
    for (int i = 0; i < 6; ++i) {
        name += LETTERS[pick(source)];
    }
    return name;
}

// Whether the file now has the replaced file's owner and group, or at least its
// group; where neither may be given it keeps the process's own.
bool give_owner(int fd, const struct stat& replaced) {
    if (fchown(fd, replaced.st_uid, replaced.st_gid) == 0) {
        return true;
    }
    // Not root: the group alone, where the process is one of its members.
    return fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0;
}

// The replaced file's permissions, owner and group go to its replacement, as far
// as the process may give them (only root gives a file to another owner); the
// set-user and set-group bits are not carried over to new content.
void take_owner_and_mode(int fd, const std::string& path) {
    struct stat replaced {};
    struct stat own {};
    if (stat(path.c_str(), &replaced) != 0 || !S_ISREG(replaced.st_mode) || fstat(fd, &own) != 0) {
        return;
    }
    if (own.st_uid != replaced.st_uid || own.st_gid != replaced.st_gid) {
        give_owner(fd, replaced);
    }
    fchmod(fd, replaced.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
}

// A file of the folder without a name (O_TMPFILE): it vanishes with the process
// unless it is linked in. -1 where the file system cannot make one.
int open_unnamed(const std::string& folder) {
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// A file under a hidden name, made with the permissions any new file gets.
int open_hidden(const std::string& folder, std::string& temp_path) {
    const std::string pattern = folder + "/" + HIDDEN_PREFIX + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    temp_path = name.data();
    return fd;
}

// Gives the unnamed file of `fd` the name `to`, which must not exist yet.
bool link_unnamed(int fd, const std::string& to) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    const int error = errno;
    if (error == EEXIST) {
        return false;
    }
    // Without /proc, the descriptor itself names the file (root only).
    if (linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
    }
    errno = error;
    return false;
}

// Gives the unnamed file a hidden name beside the target.
bool name_unnamed(OutputFile& output) {
    const int fd = fileno(output.file.get());
    const std::string folder = folder_of(output.path);
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string name = random_hidden_name(folder);
        if (link_unnamed(fd, name)) {
            output.temp_path = name;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool open_in_place(OutputFile& output, int fd, std::string& reason) {
    output.file.reset(fdopen(fd, "wb"));
    if (!output.file) {
        reason = system_reason();
        close(fd);
        return false;
    }
    output.in_place = true;
    return true;
}

// An open descriptor of the process: a copy of it is written, so that writes go
// where the descriptor's own do (after them, and at the end where it appends).
bool open_descriptor(OutputFile& output, int descriptor, std::string& reason) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0) {
        reason = system_reason();
        return false;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        reason = "open for reading only";
        return false;
    }
    const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        reason = system_reason();
        return false;
    }
    return open_in_place(output, copy, reason);
}

bool open_device(OutputFile& output, const std::string& path, std::string& reason) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = system_reason();
        return false;
    }
    return open_in_place(output, fd, reason);
}

// What stands at the target now decides how it can be written; false with the
// reason when it cannot be.
bool open_existing(OutputFile& output, const struct stat& status, OutputKind kind,
                   std::string& reason) {
    if (S_ISDIR(status.st_mode)) {
        reason = "is a directory";
        return false;
    }
    // A rename would put a plain file in place of a device or a pipe (as root
    // even /dev/null); a pipe would hold the run up until someone reads it.
    if (S_ISCHR(status.st_mode) && kind == OutputKind::stream) {
        return open_device(output, output.path, reason);
    }
    reason = "not a regular file";
    return false;
}

bool create_replacement(OutputFile& output, std::string& reason) {
    const std::string folder = folder_of(output.path);
    int fd = open_unnamed(folder);
    if (fd < 0) {
        fd = open_hidden(folder, output.temp_path);
    }
    if (fd < 0) {
        reason = system_reason();
        return false;
    }
    take_owner_and_mode(fd, output.path);
    output.file.reset(fdopen(fd, "wb"));
    if (!output.file) {
        reason = system_reason();
        close(fd);
        discard_output(output);
        return false;
    }
    return true;
}

// Writes the content through to the disk; the file stays open.
bool flush_to_disk(OutputFile& output, std::string& reason) {
    if (!output.file) {
        reason = "not open";
        return false;
    }
    std::FILE* file = output.file.get();
    if (std::fflush(file) != 0 || std::ferror(file) != 0 ||
        (!output.in_place && fsync(fileno(file)) != 0)) {
        reason = system_reason();
        return false;
    }
    return true;
}

bool finish_in_place(OutputFile& output, std::string& reason) {
    const bool written = flush_to_disk(output, reason);
    output.file.reset();
    return written;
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

bool create_output(OutputFile& output, const std::string& name, std::string& reason,
                   OutputKind kind) {
    discard_output(output);
    output = OutputFile{};
    if (name.empty()) {
        reason = "empty file name";
        return false;
    }
    const OutputTarget target = resolve_output_target(name);
    if (!target.error.empty()) {
        reason = target.error;
        return false;
    }
    output.name = name;
    if (target.descriptor >= 0) {
        if (kind != OutputKind::stream) {
            reason = "names an open descriptor, not a file";
            return false;
        }
        return open_descriptor(output, target.descriptor, reason);
    }
    output.path = target.path;
    struct stat status {};
    if (stat(output.path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return open_existing(output, status, kind, reason);
    }
    return create_replacement(output, reason);
}

bool commit_output(OutputFile& output, std::string& reason) {
    if (output.in_place) {
        return finish_in_place(output, reason);
    }
    return stage_output(output, reason) && place_output(output, reason);
}

bool stage_output(OutputFile& output, std::string& reason) {
    bool staged = flush_to_disk(output, reason);
    if (staged) {
        take_owner_and_mode(fileno(output.file.get()), output.path);
        staged = !output.temp_path.empty() || name_unnamed(output);
        if (!staged) {
            reason = system_reason();
        }
    }
    output.file.reset();
    if (!staged) {
        discard_output(output);
    }
    return staged;
}

bool place_output(OutputFile& output, std::string& reason) {
    const bool placed = std::rename(output.temp_path.c_str(), output.path.c_str()) == 0;
    if (placed) {
        output.temp_path.clear();
    } else {
        reason = system_reason();
    }
    discard_output(output);
    return placed;
}

bool check_output(const std::string& name, std::string& reason) {
    if (name.empty()) {
        reason = "empty file name";
        return false;
    }
    const OutputTarget target = resolve_output_target(name);
    reason = !target.error.empty()    ? target.error
             : target.descriptor >= 0 ? "names an open descriptor, not a file"
                                      : "";
    struct stat status {};
    if (reason.empty() && stat(target.path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? "is a directory" : "not a regular file";
    }
    return reason.empty();
}

bool commit_output_if_absent(OutputFile& output, std::string& reason, std::string& kept_path) {
    if (output.in_place) {
        return finish_in_place(output, reason);
    }
    if (!flush_to_disk(output, reason)) {
        discard_output(output);
        return false;
    }
    const bool placed = output.temp_path.empty()
                            ? link_unnamed(fileno(output.file.get()), output.path)
                            : rename_if_absent(output.temp_path, output.path);
    if (placed) {
        output.temp_path.clear();
        discard_output(output);
        return true;
    }
    const bool target_appeared = errno == EEXIST;
    reason = system_reason();
    if (target_appeared && (!output.temp_path.empty() || name_unnamed(output))) {
        kept_path = output.temp_path;
        output.temp_path.clear();
    }
    discard_output(output);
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

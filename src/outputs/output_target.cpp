// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/output_target.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace zephyra {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one name before it gives up (ELOOP).
constexpr int MOST_LINKS = 40;

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "/proc/PID/fd/N" or "/proc/PID/task/TID/fd/N" of this process: the name of
// its descriptor N. /dev/stdout, /dev/fd and /proc/self lead there.
int own_descriptor(std::string_view path) {
    const std::string own = "/proc/" + std::to_string(getpid()) + "/";
    if (!path.starts_with(own)) {
        return -1;
    }
    path.remove_prefix(own.size());
    if (path.starts_with("task/")) {
        path.remove_prefix(5);
        const std::size_t slash = path.find('/');
        if (slash == std::string_view::npos || !all_digits(path.substr(0, slash))) {
            return -1;
        }
        path.remove_prefix(slash + 1);
    }
    if (!path.starts_with("fd/") || !all_digits(path.substr(3))) {
        return -1;
    }
    int descriptor = -1;
    const auto [end, failure] =
        std::from_chars(path.data() + 3, path.data() + path.size(), descriptor);
    return failure == std::errc{} ? descriptor : -1;
}

// Where the symbolic link `path` points; empty when `path` is no link.
fs::path link_at(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
        return {};
    }
    return fs::read_symlink(path, error);
}

}  // namespace

OutputTarget resolve_output_target(const std::string& name) {
    OutputTarget target;
    fs::path path(name);
    for (int links = 0; links <= MOST_LINKS; ++links) {
        const fs::path file_name = path.filename();
        std::error_code error;
        const fs::path folder =
            fs::canonical(path.has_parent_path() ? path.parent_path() : fs::path("."), error);
        // A missing folder, or a name that is a folder itself ("d/", ".."): the
        // attempt to write it will say what is wrong.
        if (error || file_name.empty() || file_name == "." || file_name == "..") {
            target.path = fs::absolute(path, error).lexically_normal().string();
            return target;
        }
        const fs::path full = folder / file_name;
        target.descriptor = own_descriptor(full.native());
        if (target.descriptor >= 0) {
            return target;
        }
        const fs::path link = link_at(full);
        if (link.empty()) {
            target.path = full.string();
            return target;
        }
        path = link.is_absolute() ? link : folder / link;
    }
    target.error = std::strerror(ELOOP);
    return target;
}

namespace {

struct FileIdentity {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;  // where the file would be made, when it does not exist
};

FileIdentity identity_of(const std::string& name) {
    const OutputTarget target = resolve_output_target(name);
    FileIdentity identity;
    struct stat status {};
    const int found = target.descriptor >= 0 ? fstat(target.descriptor, &status)
                                             : stat(target.path.c_str(), &status);
    if (found == 0) {
        identity.exists = true;
        identity.regular = S_ISREG(status.st_mode);
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    } else if (target.descriptor < 0) {
        identity.path = target.path;
    }
    return identity;
}

}  // namespace

bool names_one_file(const std::string& a, const std::string& b) {
    const FileIdentity first = identity_of(a);
    const FileIdentity second = identity_of(b);
    if (first.exists && second.exists) {
        return first.regular && first.device == second.device && first.inode == second.inode;
    }
    return !first.exists && !second.exists && !first.path.empty() && first.path == second.path;
}

}  // namespace zephyra

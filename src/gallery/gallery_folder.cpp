// SPDX-License-Identifier: GPL-2.0-or-later
#include "gallery/gallery_folder.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "outputs/output_file.h"

namespace zephyra {

bool gallery_folder_usable(const std::filesystem::path& dir, bool force, std::string& reason) {
    std::error_code error;
    if (!std::filesystem::exists(dir, error)) {
        return true;
    }
    if (!std::filesystem::is_directory(dir, error)) {
        reason = "it is not a folder";
        return false;
    }
    if (force || std::filesystem::exists(dir / GALLERY_MANIFEST, error) ||
        std::filesystem::is_empty(dir, error)) {
        return true;
    }
    reason = "it holds files and no gallery made earlier (--force writes into it all the same)";
    return false;
}

std::filesystem::path player_files_folder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path bin = self.parent_path();
    for (const std::filesystem::path& place :
         {bin / ZEPHYRA_WEB_FROM_BINARY, bin / ".." / ".." / "web" / "site"}) {
        bool complete = true;
        for (const std::string_view name : PLAYER_FILES) {
            complete = complete && std::filesystem::is_regular_file(place / name, error);
        }
        if (complete) {
            return place.lexically_normal();
        }
    }
    return {};
}

std::string file_content(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_if_changed(const std::filesystem::path& path, std::string_view content,
                      std::string& reason) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) &&
        std::filesystem::file_size(path, error) == content.size() &&
        file_content(path) == content) {
        return true;
    }
    OutputFile output;
    if (!create_output(output, path.string(), reason)) {
        return false;
    }
    if (std::fwrite(content.data(), 1, content.size(), output.file.get()) != content.size()) {
        reason = "cannot write " + path.string();
        discard_output(output);
        return false;
    }
    return commit_output(output, reason);
}

void remove_others(const std::filesystem::path& folder, const std::set<std::string>& kept,
                   bool (*ours)(const std::string& name)) {
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        if (ours(name) && !kept.contains(name)) {
            std::filesystem::remove_all(item.path(), error);
        }
    }
}

}  // namespace zephyra

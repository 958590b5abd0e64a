// SPDX-License-Identifier: GPL-2.0-or-later
// The site's folder: whose it is (a small manifest marks a gallery), where the
// player's files come from, and files written only where their content changed,
// each whole or absent (outputs/output_file.h), so that a rebuild leaves what
// stays the same untouched and a web server never serves half a page.
#pragma once

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace zephyra {

// The manifest's name in the site's folder.
inline constexpr std::string_view GALLERY_MANIFEST = ".zephyra-gallery";

// Whether the site may be written into `dir`: it is absent, empty, an earlier
// gallery, or `force` is given. False with the reason.
bool gallery_folder_usable(const std::filesystem::path& dir, bool force, std::string& reason);

// The folder that holds the player's files (zephyra.mjs, zephyra.wasm and
// gallery.js): installed, share/zephyra/web beside the program's bin/; in the
// build tree, the web build's site folder. Empty when neither has them.
std::filesystem::path player_files_folder();

// The player's files the site serves, by name.
inline constexpr std::array<std::string_view, 3> PLAYER_FILES = {"zephyra.mjs", "zephyra.wasm",
                                                                 "gallery.js"};

// Writes `content` to `path` unless the file already holds exactly that; false
// with the reason when it cannot be written.
bool write_if_changed(const std::filesystem::path& path, std::string_view content,
                      std::string& reason);

// Removes what an earlier build left in `folder`: the items whose names `ours`
// recognises and `kept` does not name (anything else there is left alone).
void remove_others(const std::filesystem::path& folder, const std::set<std::string>& kept,
                   bool (*ours)(const std::string& name));

// The whole of a file, or nothing when it cannot be read.
std::string file_content(const std::filesystem::path& path);

}  // namespace zephyra

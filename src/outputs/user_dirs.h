// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's folders for the person's files, as the desktop names them in
// user-dirs.dirs ($XDG_CONFIG_HOME/user-dirs.dirs, by default
// ~/.config/user-dirs.dirs): lines such as XDG_PICTURES_DIR="$HOME/Pictures",
// each a folder under the home folder ("$HOME/...") or a whole path ("/..."),
// with '\' before a character taken as that character; the home folder itself
// names no folder (the person turned it off). The screenshots go to the
// pictures folder, a clip exported from the window where its replay's folder
// cannot be written to the videos folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zephyra {

// The folder that `key` ("XDG_PICTURES_DIR") names in the text of a
// user-dirs.dirs, for the home folder `home`; nothing when the text names none
// or names it in a form the rules do not allow.
std::optional<std::filesystem::path> user_dir_in(std::string_view text, std::string_view key,
                                                 const std::string& home);

// The desktop's folder named by `key` where the person has one (named, and a
// folder); nothing otherwise.
std::optional<std::filesystem::path> user_dir(std::string_view key);

// The pictures folder (XDG_PICTURES_DIR) and the videos folder (XDG_VIDEOS_DIR).
std::optional<std::filesystem::path> pictures_folder();
std::optional<std::filesystem::path> videos_folder();

}  // namespace zephyra

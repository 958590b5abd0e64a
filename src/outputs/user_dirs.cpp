// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/user_dirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zephyra {

namespace {

// folder_of only accepts this prefix when a '/' follows it, so "$HOMEX" is not taken as a
// home-relative value.
constexpr std::string_view HOME_PREFIX = "$HOME";

// The quoted value with its backslashes taken away, or nothing when it is not
// one quoted value.
std::optional<std::string> unquoted(std::string_view value) {
    // Reading starts after the opening quote. Each backslash is dropped and the next character is
    // kept as it is, so the value "a\"b" in quotes gives a"b.
    if (value.size() < 2 || value.front() != '"') {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            out += value[++i];
        } else if (value[i] == '"') {
            // The closing quote must be the last character: `"x" y` gives nothing.
            return i + 1 == value.size() ? std::optional<std::string>(out) : std::nullopt;
        } else {
            out += value[i];
        }
    }
    // The closing quote is missing.
    return std::nullopt;
}

// Leading spaces and tabs are dropped; at the end a '\r' is dropped too, so lines of a file with
// CRLF endings still match.
std::string_view trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// With home "/home/u", "$HOME/Pictures" gives "/home/u/Pictures". "$HOME/", "$HOME//" and any
// relative value give nothing.
std::optional<std::filesystem::path> folder_of(const std::string& value, const std::string& home) {
    if (value.starts_with(std::string(HOME_PREFIX) + "/")) {
        // The home folder itself stands for a folder the person turned off.
        if (home.empty() || value.find_first_not_of('/', HOME_PREFIX.size()) == std::string::npos) {
            return std::nullopt;
        }
        return std::filesystem::path(home + value.substr(HOME_PREFIX.size()));
    }
    if (value.starts_with('/')) {
        return std::filesystem::path(value);
    }
    return std::nullopt;
}

// XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise HOME/.config is used, and the
// result is empty when HOME is unset too.
std::filesystem::path config_home(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / ".config";
}

}  // namespace

std::optional<std::filesystem::path> user_dir_in(std::string_view text, std::string_view key,
                                                 const std::string& home) {
    std::optional<std::filesystem::path> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view content = trimmed(line);
        // The key must stand right before '=' with no spaces, so "XDG_PICTURES_DIR = ..." is
        // skipped.
        const std::size_t equals = content.find('=');
        if (content.starts_with('#') || equals == std::string_view::npos ||
            content.substr(0, equals) != key) {
            continue;
        }
        // A later line for the same key wins, as when the file is read by a shell.
        const std::optional<std::string> value = unquoted(content.substr(equals + 1));
        // An invalid later line resets the result to nothing rather than keeping an earlier valid
        // one.
        found = value ? folder_of(*value, home) : std::nullopt;
    }
    return found;
}

std::optional<std::filesystem::path> user_dir(std::string_view key) {
    const char* home_variable = std::getenv("HOME");
    const std::string home = home_variable != nullptr ? home_variable : "";
    const std::filesystem::path config = config_home(home);
    if (config.empty()) {
        return std::nullopt;
    }
    std::ifstream file(config / "user-dirs.dirs");
    std::ostringstream text;
    // A missing or unreadable file yields empty text, so no key is found.
    text << file.rdbuf();
    const auto folder = user_dir_in(text.str(), key, home);
    std::error_code error;
    // The error_code form returns false instead of throwing when the path cannot be checked.
    if (!folder || !std::filesystem::is_directory(*folder, error)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::filesystem::path> pictures_folder() { return user_dir("XDG_PICTURES_DIR"); }

std::optional<std::filesystem::path> videos_folder() { return user_dir("XDG_VIDEOS_DIR"); }

}  // namespace zephyra

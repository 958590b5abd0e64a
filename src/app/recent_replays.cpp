// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/recent_replays.h"

#include <algorithm>
#include <fstream>

#include "outputs/state_files.h"

namespace zephyra {

namespace {

std::filesystem::path executable_folder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// One file reached by two paths (a link, a folder named twice) is listed once:
// a list written before paths were made canonical may hold both.
bool listed_already(const std::vector<std::string>& recent, const std::string& path) {
    return std::any_of(recent.begin(), recent.end(), [&](const std::string& listed) {
        std::error_code error;
        return std::filesystem::equivalent(listed, path, error);
    });
}

}  // namespace

std::vector<std::string> recent_after(std::vector<std::string> recent, const std::string& path) {
    std::erase(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > MOST_RECENT_REPLAYS) {
        recent.resize(MOST_RECENT_REPLAYS);
    }
    return recent;
}

std::filesystem::path recent_replays_file() { return state_file("recent"); }

std::vector<std::string> read_recent_replays() {
    std::vector<std::string> recent;
    const std::filesystem::path file = recent_replays_file();
    if (file.empty()) {
        return recent;
    }
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line) && recent.size() < MOST_RECENT_REPLAYS) {
        std::error_code error;
        if (!line.empty() && std::filesystem::is_regular_file(line, error) &&
            !listed_already(recent, line)) {
            recent.push_back(line);
        }
    }
    return recent;
}

// A pipe, standard input or a device plays once: only a file can be played
// again from the list.
void remember_replay(const std::string& path) {
    const std::filesystem::path file = recent_replays_file();
    std::error_code error;
    // Links and dots resolved: the same file reached by another path is the same entry.
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(path, error);
    if (file.empty() || error || absolute.string().find('\n') != std::string::npos ||
        !std::filesystem::is_regular_file(absolute, error)) {
        return;
    }
    std::string text;
    for (const std::string& line : recent_after(read_recent_replays(), absolute.string())) {
        text += line + "\n";
    }
    write_state_file("recent", text);
}

std::vector<std::string> bundled_examples() {
    const std::filesystem::path folder = executable_folder();
    std::vector<std::string> examples;
    for (const std::filesystem::path& place :
         {folder / ZEPHYRA_EXAMPLES_FROM_BINARY, folder / "examples"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(place, error)) {
            if (entry.path().extension() == ".rep") {
                examples.push_back(entry.path().string());
            }
        }
        if (!examples.empty()) {
            break;
        }
    }
    std::sort(examples.begin(), examples.end());
    return examples;
}

}  // namespace zephyra

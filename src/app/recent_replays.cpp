// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/recent_replays.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "outputs/state_files.h"

namespace zephyra {

namespace {

// A pass count has at most 19 digits (it fits 64 bits).
constexpr std::size_t MOST_PASS_DIGITS = 19;

std::filesystem::path executable_folder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// One file reached by two paths (a link, a folder named twice) is listed once:
// a list written before paths were made canonical may hold both.
bool listed_already(const std::vector<RecentReplay>& recent, const std::string& path) {
    return std::any_of(recent.begin(), recent.end(), [&](const RecentReplay& listed) {
        std::error_code error;
        return std::filesystem::equivalent(listed.path, path, error);
    });
}

// "1234\t/path", or an older list's "/path": every path kept is absolute, so a
// line that starts with digits and a tab holds a pass.
RecentReplay entry_of(const std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab > MOST_PASS_DIGITS ||
        line.find_first_not_of("0123456789") != tab) {
        return RecentReplay{line, 0};
    }
    return RecentReplay{line.substr(tab + 1), std::stoull(line.substr(0, tab))};
}

std::string line_of(const RecentReplay& entry) {
    return entry.left_at == 0 ? entry.path : std::to_string(entry.left_at) + "\t" + entry.path;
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

std::vector<RecentReplay> read_recent_entries() {
    std::vector<RecentReplay> recent;
    const std::filesystem::path file = recent_replays_file();
    if (file.empty()) {
        return recent;
    }
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line) && recent.size() < MOST_RECENT_REPLAYS) {
        const RecentReplay entry = entry_of(line);
        std::error_code error;
        if (!entry.path.empty() && std::filesystem::is_regular_file(entry.path, error) &&
            !listed_already(recent, entry.path)) {
            recent.push_back(entry);
        }
    }
    return recent;
}

std::vector<std::string> read_recent_replays() {
    std::vector<std::string> paths;
    for (RecentReplay& entry : read_recent_entries()) {
        paths.push_back(std::move(entry.path));
    }
    return paths;
}

// A pipe, standard input or a device plays once: only a file can be played
// again from the list.
void remember_replay(const std::string& path, std::uint64_t left_at) {
    const std::filesystem::path file = recent_replays_file();
    std::error_code error;
    // Links and dots resolved: the same file reached by another path is the same entry.
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(path, error);
    if (file.empty() || error || absolute.string().find('\n') != std::string::npos ||
        !std::filesystem::is_regular_file(absolute, error)) {
        return;
    }
    // The order of the paths is recent_after's; each other entry keeps its pass.
    const std::vector<RecentReplay> before = read_recent_entries();
    std::string text;
    for (const std::string& listed : recent_after(read_recent_replays(), absolute.string())) {
        RecentReplay entry{listed, left_at};
        if (listed != absolute.string()) {
            const auto kept = std::find_if(before.begin(), before.end(),
                                           [&](const RecentReplay& e) { return e.path == listed; });
            entry.left_at = kept != before.end() ? kept->left_at : 0;
        }
        text += line_of(entry) + "\n";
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

// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zephyra {

// Built once, on the first call, from the source folder fixed at build time; later calls return
// the same string.
const std::string& demo_path() {
    static const std::string path = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    return path;
}

std::string write_replay(const std::string& name, const std::string& content) {
    const auto path = (std::filesystem::temp_directory_path() / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the whole file
    // is written before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string long_replay() {
    std::ifstream file(demo_path(), std::ios::binary);
    std::string demo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string auto_draw_ending = "F1A";
    // Only one trailing copy is cut, so the repeats join recording to recording.
    if (demo.ends_with(auto_draw_ending)) {
        demo.resize(demo.size() - auto_draw_ending.size());
    }
    std::string replay;
    // The empty check stops an unreadable demo from looping forever; a 5,000-byte demo is appended
    // 7 times (35,000 bytes).
    while (!demo.empty() && replay.size() < 32000) {
        replay += demo;
    }
    // Cuts the excess to exactly 32,000, or fills an empty result with 'q'.
    replay.resize(32000, 'q');
    return replay;
}

}  // namespace zephyra

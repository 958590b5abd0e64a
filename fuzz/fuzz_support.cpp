// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace zephyra::fuzz {

namespace {

std::filesystem::path scratch;

void remove_scratch_directory() {
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
}

// One directory a process, so that parallel fuzzing jobs never share a file;
// removed when the fuzzer exits normally (a crash leaves it for inspection).
const std::filesystem::path& scratch_directory() {
    if (scratch.empty()) {
        std::random_device random;
        scratch = std::filesystem::temp_directory_path() /
                  ("zephyra-fuzz-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(scratch);
        std::atexit(remove_scratch_directory);
    }
    return scratch;
}

}  // namespace

void silence_standard_output() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fputs("cannot silence standard output\n", stderr);
    }
}

std::string write_scratch_file(const std::string& name, const std::uint8_t* data,
                               std::size_t size) {
    const std::string path = (scratch_directory() / name).string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void expect(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

void expect_status(int status, std::initializer_list<int> allowed) {
    for (const int expected : allowed) {
        if (status == expected) {
            return;
        }
    }
    std::fprintf(stderr, "unexpected exit status %d\n", status);
    std::abort();
}

}  // namespace zephyra::fuzz

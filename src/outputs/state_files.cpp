// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/state_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "outputs/output_file.h"

namespace zephyra {

namespace {

// A variable that is unset or set to the empty string counts as absent, so an empty XDG_STATE_HOME
// falls back to HOME.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::filesystem::path state_file(std::string_view name) {
    std::filesystem::path folder;
    if (const char* state = environment("XDG_STATE_HOME")) {
        folder = state;
    } else if (const char* home = environment("HOME")) {
        folder = std::filesystem::path(home) / ".local" / "state";
    } else {
        // With neither variable set there is no place for state; the empty path tells both callers
        // to give up.
        return {};
    }
    return folder / "zephyra" / name;
}

std::optional<std::string> read_state_file(std::string_view name) {
    const std::filesystem::path file = state_file(name);
    std::ifstream in(file);
    // An empty path fails to open too, so either test alone would return nothing.
    if (file.empty() || !in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool write_state_file(std::string_view name, const std::string& text) {
    const std::filesystem::path file = state_file(name);
    if (file.empty()) {
        return false;
    }
    std::error_code error;
    // A folder that cannot be made is not reported here: create_output then fails and the write
    // returns false.
    std::filesystem::create_directories(file.parent_path(), error);
    OutputFile output;
    std::string reason;
    // The text reaches its file only through commit_output after a complete write; any failing
    // step discards the output instead.
    if (!create_output(output, file.string(), reason) ||
        std::fwrite(text.data(), 1, text.size(), output.file.get()) != text.size() ||
        !commit_output(output, reason)) {
        discard_output(output);
        return false;
    }
    return true;
}

}  // namespace zephyra

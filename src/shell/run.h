// One run of the program, from the start-up checks to the return to text mode.
#pragma once

#include <string>
#include <string_view>

#include "shell/options.h"

namespace zephyra {

inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_FAILURE_STARTUP = 1;
inline constexpr int EXIT_USAGE = 2;

// Start-up in its order (adapter test, seed, argument, replay, graphics), the
// command loop, the outputs asked for, and shutdown. Returns the exit status.
int run_program(const RunOptions& options);

// Reads and installs the input script; on failure returns a message naming the
// file or the line.
bool install_script_file(const std::string& path, std::string& message);

}  // namespace zephyra

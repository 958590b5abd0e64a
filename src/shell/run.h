// One run of the program, from the start-up checks to the return to text mode.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/input_script.h"
#include "shell/options.h"

namespace zephyra {

inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_FAILURE_STARTUP = 1;
inline constexpr int EXIT_USAGE = 2;

// Start-up in its order (adapter test, seed, argument, replay, graphics), the
// command loop, the outputs asked for, and shutdown, on the given back end. The
// program's and the platform's records are reset first, so every run starts as a
// fresh process does; `script` is the live input it is given. Returns the exit
// status.
int run_program(const RunOptions& options, const std::vector<ScriptEntry>& script = {},
                const Host& back_end = headless_host());

// Reads an input script file; on failure returns a message naming the file or
// the line.
bool read_script_file(const std::string& path, std::vector<ScriptEntry>& entries,
                      std::string& message);

}  // namespace zephyra

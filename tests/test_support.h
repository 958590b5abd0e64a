// SPDX-License-Identifier: GPL-2.0-or-later
// Shared helpers for the tests: a clean program state and frame buffer, and the
// picture read back as a set of lit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephyra::test {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

// Program and platform state at their load-time values (headless host, mouse
// driver installed, empty keyboard, no script), in the graphics mode, the blank
// picture's rows stored out of the adapter's order.
void reset_world();

bool pixel_lit(int x, int y);
PixelSet lit_pixels();
void light(const PixelSet& pixels);

// A picture of pseudo-random bits, so that moves and inversions show.
void fill_frame_with_noise(std::uint32_t seed);

// This test process's temporary directory, removed when the process exits.
const std::string& temp_dir();

// The home folder the test process and its programs run with (HOME, with
// XDG_STATE_HOME in it), in temp_dir: nothing a test runs writes into the
// person's own.
const std::string& home_dir();

// A file in the test's temporary directory holding `content`; returns its path.
std::string write_temp_file(const std::string& name, const std::string& content);

// Runs the built zephyra binary with arguments; returns its exit status and
// standard output.
struct ProcessResult {
    int exit_status = -1;
    std::string out;
    std::string err;
};
// The child runs without a display unless keep_display is set.
ProcessResult run_zephyra(const std::vector<std::string>& arguments, bool keep_display = false);

// The same, started without waiting for it to end.
struct Child {
    int pid = -1;
    std::string out_path;
    std::string err_path;
};
Child spawn_zephyra(const std::vector<std::string>& arguments, bool keep_display = false);
ProcessResult wait_for(const Child& child);

// In a forked child: becomes the built zephyra binary run with `arguments`, or
// ends with status 127 if it cannot.
[[noreturn]] void exec_zephyra(std::vector<std::string> arguments);

std::string read_file(const std::string& path);

// An empty folder `name` (which may hold slashes) under the temporary directory,
// made anew for each case so that leftovers show; returns its path.
std::string fresh_folder(const std::string& name);
// A file `name` holding `content` in `folder`; returns its path.
std::string file_in(const std::string& folder, const std::string& name, const std::string& content);
// The names of the entries of `folder`, sorted.
std::vector<std::string> names_in(const std::string& folder);

// Whether `text` is a whole trace: lines 1, 2, 3, ... each ending with its
// newline, at least one.
bool trace_whole(const std::string& text);

// `text` in the pieces between occurrences of `separator`.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

// Waits, for up to a minute, until process `pid` holds `files` files open in
// `folder` (its outputs on their way, named or not) whose sizes add up to at
// least `bytes`; false if that never came.
bool wait_for_open_files(int pid, const std::string& folder, std::size_t files,
                         std::uintmax_t bytes = 0);

// Waits, for up to a minute, until process `pid` has its handler for the stop
// signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) in place; false if that
// never came.
bool wait_for_stop_signals_caught(int pid);

// How a child ended: its exit status, or minus the signal that killed it, so
// that status 143 is told from death by SIGTERM.
int exit_status_of(int pid);

}  // namespace zephyra::test

namespace zephyra::test {

// Makes `bytes` the active replay, as a successful load would.
void use_replay(const std::string& bytes);

}  // namespace zephyra::test

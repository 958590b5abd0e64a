// SPDX-License-Identifier: GPL-2.0-or-later
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "backends/headless/headless_host.h"
#include "host/run_state.h"
#include "platform/adapter_memory.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "raster/scroll.h"
#include "shared/program_state.h"
#include "shell/run.h"

namespace zephyra::test {

namespace {

// Counts the children started by spawn_zephyra, so that each child gets output files of its own:
// stdout-0.txt for the first, stdout-1.txt for the next.
int spawned = 0;

}  // namespace

// Resets the program, platform and run state first. It then selects the headless host before the
// session is reset and the graphics mode is set.
void reset_world() {
    reset_program_state();
    reset_platform_state();
    reset_run_state();
    use_host(headless_host());
    reset_session();
    set_video_mode(VIDEO_MODE_GRAPHICS);
    // A blank picture whose rows lie out of the adapter's order, as scrolls leave
    // them: whatever a test draws or reads must find its rows through the table.
    scroll_converge(17);
    // Scrolls of 17, 29 and 5 lines, in this order, leave the blank picture's rows in the permuted
    // order that the existing comment describes.
    scroll_up(29);
    scroll_converge(5);
}

// Row y is found through row_offset, and each byte holds eight pixels with the leftmost in the
// high bit. For x = 10, that is byte 1 of the row, mask 0x80 >> 2 = 0x20. x must lie in 0..639 and
// y in 0..199, because nothing here checks them.
bool pixel_lit(int x, int y) {
    return (adapter_byte(row_offset(y) + (x >> 3)) & (0x80 >> (x & 7))) != 0;
}

// Visits every one of the 640×200 pixels through pixel_lit, so rows are read through the table;
// the set orders the pixels by x, then by y.
PixelSet lit_pixels() {
    PixelSet lit;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (pixel_lit(x, y)) {
                lit.insert({x, y});
            }
        }
    }
    return lit;
}

// Uses the same addressing as pixel_lit but only ORs bits in: pixels already lit stay lit and none
// are cleared.
void light(const PixelSet& pixels) {
    for (const auto& [x, y] : pixels) {
        adapter_byte(row_offset(y) + (x >> 3)) |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
}

// Walks adapter memory by raw offset rather than by row, so every byte gets noise. The same seed
// always gives the same picture, which lets a test rebuild an earlier frame.
void fill_frame_with_noise(std::uint32_t seed) {
    std::uint32_t s = seed;
    for (int offset = 0; offset < ADAPTER_MEMORY_BYTES; ++offset) {
        s = s * 1664525u + 1013904223u;
        // Keeps the top byte of each state, because the low bits of this kind of generator repeat
        // with short periods.
        adapter_byte(offset) = static_cast<std::uint8_t>(s >> 24);
    }
}

namespace {

// Set once by temp_dir and read at process exit by remove_temp_directory.
std::filesystem::path temp_directory;

// The error_code overload keeps a failed removal at exit from throwing.
void remove_temp_directory() {
    std::error_code error;
    std::filesystem::remove_all(temp_directory, error);
}

}  // namespace

// The static is built once, on the first call. The process id in the name keeps test processes
// that run at the same time apart. The removal is registered only after the folder exists, and
// children that leave through _exit or exec never run it, so they cannot delete the parent's
// folder.
const std::string& temp_dir() {
    static const std::string path = [] {
        temp_directory =
            std::filesystem::temp_directory_path() / ("zephyra-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(temp_directory);
        std::atexit(remove_temp_directory);
        return temp_directory.string();
    }();
    return path;
}

// What the tests' programs keep between runs (the replays played lately) goes
// to a home and a state folder of the test's own, never into the person's.
const std::string& home_dir() {
    // Calls temp_dir first, so the home folder lies inside the folder that is removed at exit.
    // setenv overwrites any existing values, and forked and exec'd children inherit them.
    static const std::string path = [] {
        const std::filesystem::path home = std::filesystem::path(temp_dir()) / "home";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_STATE_HOME", (home / ".local" / "state").c_str(), 1);
        return home.string();
    }();
    return path;
}

namespace {

// Set before any test runs, so that every program a test starts has it.
[[maybe_unused]] const std::string& own_home = home_dir();

}  // namespace

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// when its path is returned. An existing file is truncated, and any folders named in `name` must
// already exist.
std::string write_temp_file(const std::string& name, const std::string& content) {
    const auto path = (std::filesystem::path(temp_dir()) / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Reads in binary so bytes come back unchanged; a file that cannot be opened gives an empty
// string.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// remove_all runs first so that files from an earlier case cannot pass for new output;
// create_directories also makes any intermediate folders.
std::string fresh_folder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(temp_dir()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Joins the path with a plain "/" and truncates an existing file, as write_temp_file does.
std::string file_in(const std::string& folder, const std::string& name,
                    const std::string& content) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// directory_iterator visits entries in no set order, so the names are sorted before tests compare
// them; this throws if the folder does not exist.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Example "1 a\n2 b\n": "1 " matches and the newline at 3 moves `at` to 4; "2 " matches and the
// newline at 7 moves `at` to 8, the end, leaving expected at 3 (true). Empty text leaves expected
// at 1 (false), and a last line without a newline gives false.
bool trace_whole(const std::string& text) {
    std::size_t expected = 1;
    for (std::size_t at = 0; at < text.size(); ++expected) {
        const std::string number = std::to_string(expected) + " ";
        const std::size_t end = text.find('\n', at);
        if (text.compare(at, number.size(), number) != 0 || end == std::string::npos) {
            return false;
        }
        at = end + 1;
    }
    return expected > 1;
}

// "a,,b" split at "," gives "a", "", "b"; empty text gives one empty piece. The views point into
// the caller's text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator)) {
        parts.push_back(text.substr(0, at));
        text = text.substr(at + separator.size());
    }
    parts.push_back(text);
    return parts;
}

namespace {

// The files in `folder` that process `pid` holds open, by their sizes.
std::vector<std::uintmax_t> open_file_sizes(int pid, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::uintmax_t> sizes;
    std::error_code error;
    // The trailing slash keeps a folder "/t/a" from matching files under "/t/ab".
    const std::string prefix = folder.string() + "/";
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        // Each entry under /proc/<pid>/fd is a link to the file that descriptor holds. file_size
        // through that link reaches the file even if it has no name in the folder.
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(prefix)) {
            sizes.push_back(fs::file_size(entry.path(), error));
        }
    }
    return sizes;
}

}  // namespace

bool wait_for_open_files(int pid, const std::string& folder, std::size_t files,
                         std::uintmax_t bytes) {
    // The /proc links show resolved paths, so the folder is resolved the same way (a symlinked
    // temporary directory would otherwise never match); this throws if the folder is missing.
    const auto real_folder = std::filesystem::canonical(folder);
    const auto started = std::chrono::steady_clock::now();
    // Polls every 5 ms. More files or more bytes than asked also count as success.
    while (std::chrono::steady_clock::now() - started < std::chrono::minutes(1)) {
        const auto sizes = open_file_sizes(pid, real_folder);
        std::uintmax_t total = 0;
        for (const std::uintmax_t size : sizes) {
            total += size;
        }
        if (sizes.size() >= files && total >= bytes) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool wait_for_stop_signals_caught(int pid) {
    // SigCgt sets bit n−1 for each caught signal n, so SIGINT (2) is bit 1, 0x2. All five bits
    // must be set before the wait ends.
    const std::uint64_t stop_signals = (1U << (SIGINT - 1)) | (1U << (SIGTERM - 1)) |
                                       (1U << (SIGHUP - 1)) | (1U << (SIGQUIT - 1)) |
                                       (1U << (SIGPIPE - 1));
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::minutes(1)) {
        // Rereads the status on every poll. If the process has not started yet or is gone, the
        // text is empty, the field is not found and the loop keeps waiting.
        const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
        const std::size_t at = status.find("SigCgt:\t");
        if (at != std::string::npos &&
            (std::stoull(status.substr(at + 8, 16), nullptr, 16) & stop_signals) == stop_signals) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

int exit_status_of(int pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by SIGTERM (15) gives −15, while exit(143) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

Child spawn_zephyra(const std::vector<std::string>& arguments, bool keep_display) {
    Child child;
    // The file is created empty in the parent before the fork, so it exists even when the child
    // fails early.
    child.out_path = write_temp_file("stdout-" + std::to_string(spawned++) + ".txt", "");
    child.err_path = child.out_path + ".err";
    // A failed fork returns a Child with pid −1 and no process behind it.
    child.pid = fork();
    if (child.pid == 0) {
        // Points the child's standard output and error at the two files; if either cannot be
        // opened, the child ends with 127, the same status as a failed exec.
        if (!std::freopen(child.out_path.c_str(), "w", stdout) ||
            !std::freopen(child.err_path.c_str(), "w", stderr)) {
            // _exit skips atexit handlers, so the child does not remove the parent's temporary
            // directory.
            _exit(127);
        }
        // Without these variables the binary finds no display server, so tests run headless unless
        // they ask otherwise.
        if (!keep_display) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        exec_zephyra(arguments);
    }
    return child;
}

// Takes `arguments` by value so that data() gives writable char* pointers that live until execv.
// argv[0] is the binary's path, and the list ends with a null pointer.
void exec_zephyra(std::vector<std::string> arguments) {
    std::string binary = ZEPHYRA_BINARY;
    std::vector<char*> argv = {binary.data()};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails, because a successful execv never returns.
    _exit(127);
}

ProcessResult wait_for(const Child& child) {
    ProcessResult result;
    int status = 0;
    waitpid(child.pid, &status, 0);
    // Unlike exit_status_of, a death by a signal is reported as 128 plus the signal: SIGTERM gives
    // 143.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The output is read only after waitpid, when the child has finished writing.
    result.out = read_file(child.out_path);
    result.err = read_file(child.err_path);
    return result;
}

ProcessResult run_zephyra(const std::vector<std::string>& arguments, bool keep_display) {
    // Blocks until the child ends.
    return wait_for(spawn_zephyra(arguments, keep_display));
}

}  // namespace zephyra::test

namespace zephyra::test {

void use_replay(const std::string& bytes) {
    // The trailing () zero-fills the buffer of REPLAY_CAPACITY + 1 bytes, so every byte past the
    // copied replay reads as 0.
    state.replay_buffer.reset(new std::uint8_t[REPLAY_CAPACITY + 1]());
    std::copy(bytes.begin(), bytes.end(), state.replay_buffer.get());
    // The length is narrowed to 16 bits and reading starts again from position 0.
    state.replay_length = static_cast<std::int16_t>(bytes.size());
    state.replay_pos = 0;
    state.replay_active = 1;
}

}  // namespace zephyra::test

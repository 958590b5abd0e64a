// SPDX-License-Identifier: GPL-2.0-or-later
// Every output is whole or absent, whatever happens to the run, and no run
// destroys a file it was not asked to write: outputs that name one file, or the
// replay, are refused; a descriptor (/dev/stdout) is written in place; the stop
// signals end a run with every output whole and no temporary file left; a
// replaced file keeps its mode and owner; a name of any legal length can be
// written; an output that can no longer be written ends the run at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "test_support.h"

namespace zephyra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::file_in;
using test::names_in;

// A folder of its own for each case, so that leftovers show.
std::string case_folder(const std::string& name) {
    return test::fresh_folder("output-files/" + name);
}

// Opens `path` as descriptor `fd` of the child.
void redirect(int fd, const std::string& path, int flags) {
    const int opened = open(path.c_str(), flags | O_CREAT, 0644);
    if (opened < 0 || dup2(opened, fd) < 0) {
        _exit(127);
    }
    close(opened);
}

// Starts zephyra headless; `prepare` runs in the child before it starts (its
// standard output and error go to /dev/null unless `prepare` says otherwise).
pid_t launch(
    const std::vector<std::string>& arguments, const std::function<void()>& prepare = [] {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
        redirect(STDERR_FILENO, "/dev/null", O_WRONLY);
        prepare();
        test::exec_zephyra(arguments);
    }
    return pid;
}

int status_of(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The status, or -1 when the run has not ended by itself within a minute (it is
// then ended).
int status_within_a_minute(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + 1min;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

struct Stat {
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

Stat stat_of(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return Stat{status.st_ino, status.st_mode & 07777, status.st_uid, status.st_gid};
}

// The trace of the run `run` (its options and replay) written to a plain file,
// to compare a trace written elsewhere with.
std::string plain_trace(const std::string& folder, const std::vector<std::string>& run) {
    const std::string trace = folder + "/plain.trace";
    std::vector<std::string> arguments = run;
    arguments.insert(arguments.begin(), {"--headless", "--trace", trace});
    EXPECT_EQ(status_of(launch(arguments)), 0);
    std::string text = test::read_file(trace);
    fs::remove(trace);
    return text;
}

// Whole files, by what their formats end with or say of their length.

std::uint32_t little_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

bool png_whole(const std::string& bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n") &&
           bytes.ends_with(std::string("IEND\xae\x42\x60\x82", 8));
}

bool gif_whole(const std::string& bytes) {
    return bytes.starts_with("GIF89a") && bytes.ends_with(';');
}

// RIFF's length and the data chunk's both reach the end of the file.
bool wav_whole(const std::string& bytes) {
    const std::size_t data = bytes.find("data");
    return bytes.starts_with("RIFF") && bytes.size() > 44 && data != std::string::npos &&
           little_endian(bytes, 4) == bytes.size() - 8 &&
           little_endian(bytes, data + 4) == bytes.size() - data - 8;
}

// The top-level boxes fill the file exactly, the index (moov) among them.
bool mp4_whole(const std::string& bytes) {
    std::size_t at = 0;
    bool index = false;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = big_endian(bytes, at);
        index = index || bytes.compare(at + 4, 4, "moov") == 0;
        if (size < 8) {
            return false;
        }
        at += size;
    }
    return index && at == bytes.size();
}

bool output_whole(const std::string& name, const std::string& bytes) {
    const std::string extension = fs::path(name).extension().string();
    if (extension == ".png") {
        return png_whole(bytes);
    }
    if (extension == ".trace") {
        return test::trace_whole(bytes);
    }
    if (extension == ".dump") {
        return bytes.size() == 16384;
    }
    if (extension == ".gif") {
        return gif_whole(bytes);
    }
    if (extension == ".wav") {
        return wav_whole(bytes);
    }
    if (extension == ".mp4") {
        return mp4_whole(bytes);
    }
    // A recording of auto-draw ends by switching it off, then the end code.
    return extension == ".rep" && bytes.ends_with("A%");
}

// A replay that draws a stroke and then goes on with auto-draw until a key:
// headless, only a limit or a signal ends it.
constexpr const char* ENDLESS = "F1A";

bool unnamed_files_supported(const std::string& folder) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

TEST(OutputFiles, TwoNamesForOneFileAreRefused) {
    const std::string folder = case_folder("clash");
    const std::string demo =
        test::read_file(std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep");
    const std::string replay = file_in(folder, "mine.rep", demo);
    const std::string script = file_in(folder, "keys.script", "1 key q\n");
    fs::create_symlink("mine.rep", folder + "/link.rep");
    const std::string log = file_in(folder, "log.txt", "IMPORTANT\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
        bool stdout_to_log = false;
    };
    const std::vector<Case> cases = {
        {"--png over the replay",
         {"--png", replay, replay},
         "--png '" + replay + "' and the replay"},
        {"--trace over the replay",
         {"--trace", replay, replay},
         "--trace '" + replay + "' and the replay"},
        {"--dump-frame over the replay through a link",
         {"--dump-frame", folder + "/link.rep", replay},
         "--dump-frame '" + folder + "/link.rep' and the replay '" + replay + "'"},
        {"--trace over the input script",
         {"--input", script, "--trace", script, replay},
         "--trace '" + script + "' and --input"},
        {"two outputs naming one new file",
         {"--png", folder + "/same.out", "--trace", folder + "/same.out", replay},
         "--trace '" + folder + "/same.out' and --png"},
        {"two spellings of one new file",
         {"--png", folder + "/x.png", "--export", folder + "/./x.png", replay},
         "are the same file"},
        {"a recording and a trace",
         {"--record", folder + "/x.rep", "--trace", folder + "/x.rep"},
         "--record '" + folder + "/x.rep' and --trace"},
        {"/dev/stdout and the file behind it",
         {"--trace", "/dev/stdout", "--png", log, replay},
         "--trace '/dev/stdout' and --png '" + log + "' are the same file",
         true},
    };
    for (const Case& c : cases) {
        const std::string err = folder + "/err.txt";
        const int status = status_of(launch(c.arguments, [&] {
            redirect(STDERR_FILENO, err, O_WRONLY | O_TRUNC);
            if (c.stdout_to_log) {
                redirect(STDOUT_FILENO, log, O_WRONLY | O_APPEND);
            }
        }));
        EXPECT_EQ(status, 2) << c.name;
        const std::string message = test::read_file(err);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        fs::remove(err);
        EXPECT_EQ(test::read_file(replay), demo) << c.name;
        EXPECT_EQ(test::read_file(script), "1 key q\n") << c.name;
        EXPECT_EQ(test::read_file(log), "IMPORTANT\n") << c.name;
        EXPECT_EQ(names_in(folder),
                  (std::vector<std::string>{"keys.script", "link.rep", "log.txt", "mine.rep"}))
            << c.name << ": nothing is written";
    }
    // One device both read and written is no clash: reading /dev/null takes
    // nothing from what a trace sends it.
    EXPECT_EQ(status_of(launch({"--headless", "--trace", "/dev/null", "/dev/null"})), 0);
}

// What stands behind /dev/stdout (a file the shell opened for appending, a
// pipe) receives the trace in place, after what it held; it is never replaced.
TEST(OutputFiles, ATraceGoesIntoAnOpenDescriptorInPlace) {
    const std::string folder = case_folder("descriptor");
    const std::string replay = file_in(folder, "r.rep", "F^M^M^P^P");
    const std::vector<std::string> run = {"--headless", "--seed", "1", "--max-events", "5", replay};
    const std::string expected = plain_trace(folder, run);
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char* name;
        std::string output;
        int descriptor;  // the child's descriptor that stands for `log`
    };
    const std::vector<Case> cases = {
        {"/dev/stdout", "/dev/stdout", STDOUT_FILENO},
        {"/dev/stderr", "/dev/stderr", STDERR_FILENO},
        {"/dev/fd/1", "/dev/fd/1", STDOUT_FILENO},
        {"/proc/self/fd/2", "/proc/self/fd/2", STDERR_FILENO},
    };
    for (const Case& c : cases) {
        const std::string log = file_in(folder, "log.txt", "IMPORTANT\n");
        const Stat before = stat_of(log);
        std::vector<std::string> arguments = {"--trace", c.output};
        arguments.insert(arguments.end(), run.begin(), run.end());
        const int status =
            status_of(launch(arguments, [&] { redirect(c.descriptor, log, O_WRONLY | O_APPEND); }));
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(stat_of(log).inode, before.inode) << c.name << ": the same file";
        EXPECT_EQ(test::read_file(log), "IMPORTANT\n" + expected) << c.name;
    }

    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(pipe(pipe_ends.data()), 0);
    std::vector<std::string> arguments = {"--trace", "/dev/stdout"};
    arguments.insert(arguments.end(), run.begin(), run.end());
    const pid_t child = launch(arguments, [&] {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
    });
    close(pipe_ends[1]);
    std::string piped;
    std::array<char, 4096> chunk{};
    for (ssize_t got = 0; (got = read(pipe_ends[0], chunk.data(), chunk.size())) > 0;) {
        piped.append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(pipe_ends[0]);
    EXPECT_EQ(status_of(child), 0);
    EXPECT_EQ(piped, expected) << "a pipe takes the trace";

    // Only the trace is a stream; a picture is written whole or not at all, so
    // it is not poured into a descriptor.
    const std::string log = file_in(folder, "log.txt", "IMPORTANT\n");
    const std::string err = folder + "/err.txt";
    const int status = status_of(launch({"--headless", "--png", "/dev/stdout", replay}, [&] {
        redirect(STDOUT_FILENO, log, O_WRONLY | O_APPEND);
        redirect(STDERR_FILENO, err, O_WRONLY | O_TRUNC);
    }));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test::read_file(err),
              "zephyra: cannot write '/dev/stdout': names an open descriptor, not a file\n");
    EXPECT_EQ(test::read_file(log), "IMPORTANT\n");
}

// Each stop signal ends a headless run as a quit: every output whole, the status
// 128 + the signal, no temporary file left. Only SIGKILL cannot be caught: its
// run leaves nothing at all, not even a temporary file. Three runs take the
// signal at once, between them every kind of output.
TEST(OutputFiles, StopSignalsEndARunWithEveryOutputWhole) {
    const std::string replay = test::write_temp_file("endless.rep", ENDLESS);
    struct Case {
        const char* name;
        int signal_number;
        int status;
    };
    const std::vector<Case> cases = {
        {"SIGINT", SIGINT, 130},   {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129},
        {"SIGQUIT", SIGQUIT, 131}, {"SIGPIPE", SIGPIPE, 141}, {"SIGKILL", SIGKILL, 137},
    };
    // The recording goes with the slowest export: a recording of auto-draw fills
    // up within a few thousand passes, which ends the run by itself. The WAV is
    // kept small by a fast pace (fewer samples a pass).
    struct Run {
        const char* kind;
        bool records;
        std::vector<std::string> pace;
    };
    // The sequence of pictures goes into a folder of its own, "seq".
    const std::vector<Run> runs = {{"gif", false, {}},
                                   {"wav", false, {"--speed", "1000"}},
                                   {"mp4", true, {}},
                                   {"frames", false, {"--export-size", "160x120"}}};
    for (const Case& c : cases) {
        const std::string folder = case_folder(c.name);
        if (c.signal_number == SIGKILL && !unnamed_files_supported(folder)) {
            continue;  // the file system cannot hide a file on its way
        }
        std::vector<pid_t> children;
        std::vector<std::string> expected;
        for (const Run& run : runs) {
            const std::string base = folder + "/" + run.kind;
            const bool sequence = std::string_view(run.kind) == "frames";
            if (sequence) {
                fs::create_directory(folder + "/seq");
            }
            std::vector<std::string> arguments = {
                "--seed",       "1",
                "--duration",   "100000",
                "--png",        base + ".png",
                "--trace",      base + ".trace",
                "--dump-frame", base + ".dump",
                "--export",     sequence ? folder + "/seq/%04d.png" : base + "." + run.kind};
            for (const char* extension : {".png", ".trace", ".dump"}) {
                expected.push_back(std::string(run.kind) + extension);
            }
            expected.push_back(sequence ? std::string("seq")
                                        : std::string(run.kind) + "." + run.kind);
            if (run.records) {
                arguments.insert(arguments.end(), {"--record", base + ".rep"});
                expected.push_back(std::string(run.kind) + ".rep");
            }
            arguments.insert(arguments.end(), run.pace.begin(), run.pace.end());
            arguments.push_back(replay);
            children.push_back(launch(arguments));
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::size_t outputs = runs[i].records ? 5 : 4;
            EXPECT_TRUE(test::wait_for_open_files(children[i], folder, outputs, 20000))
                << c.name << ", " << runs[i].kind << ": the run is under way";
        }
        for (const pid_t child : children) {
            kill(child, c.signal_number);
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(status_of(children[i]), c.status) << c.name << ", " << runs[i].kind;
        }
        if (c.signal_number == SIGKILL) {
            EXPECT_EQ(names_in(folder), std::vector<std::string>{"seq"});
            EXPECT_TRUE(fs::is_empty(folder + "/seq")) << c.name << ": nothing left behind";
            continue;
        }
        const std::vector<std::string> pictures = names_in(folder + "/seq");
        ASSERT_FALSE(pictures.empty()) << c.name;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            std::array<char, 32> name{};
            std::snprintf(name.data(), name.size(), "%04zu.png", i + 1);
            EXPECT_EQ(pictures[i], name.data()) << c.name << ": the pictures from the first on";
            EXPECT_TRUE(png_whole(test::read_file(folder + "/seq/" + pictures[i])))
                << c.name << ": " << pictures[i];
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(folder), expected) << c.name << ": no temporary file left";
        for (const std::string& name : expected) {
            if (name == "seq") {
                continue;  // its pictures are checked above
            }
            EXPECT_TRUE(output_whole(name, test::read_file(folder + "/" + name)))
                << c.name << ": " << name << " is whole";
        }
    }
}

// A pipe on standard error that closed early: the run's first word there (the
// export's note that it bounds auto-draw) meets SIGPIPE, which ends the run as
// the signal sent by hand does.
TEST(OutputFiles, AClosedPipeOnStandardErrorEndsTheRunWithItsOutputs) {
    const std::string folder = case_folder("closed-pipe");
    const std::string replay = test::write_temp_file("endless.rep", ENDLESS);
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(pipe(pipe_ends.data()), 0);
    close(pipe_ends[0]);
    const pid_t child = launch(
        {"--seed", "1", "--export", folder + "/out.wav", "--trace", folder + "/out.trace", replay},
        [&] { dup2(pipe_ends[1], STDERR_FILENO); });
    close(pipe_ends[1]);
    EXPECT_EQ(status_of(child), 141);
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"out.trace", "out.wav"}));
    for (const std::string name : {"out.trace", "out.wav"}) {
        EXPECT_TRUE(output_whole(name, test::read_file(folder + "/" + name))) << name;
    }
}

// A signal while the last output is still being written lets it be completed,
// and the status is the signal's.
TEST(OutputFiles, AStopSignalDuringTheLastWriteGivesItsStatus) {
    const std::string folder = case_folder("last-write");
    const std::string replay = test::write_temp_file("endless.rep", ENDLESS);
    const pid_t child = launch({"--seed", "1", "--passes", "1", "--export-size", "8192x8192",
                                "--export", folder + "/big.png", replay});
    // The picture's file grows only once the run is over and it is written.
    EXPECT_TRUE(test::wait_for_open_files(child, folder, 1, 1));
    kill(child, SIGTERM);
    EXPECT_EQ(status_of(child), 143);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"big.png"});
    EXPECT_TRUE(png_whole(test::read_file(folder + "/big.png")));
}

// A replay that is a pipe nobody writes to holds the run up at its start; a
// stop signal then ends it with the signal's status (the program's own, not a
// death by the signal: it is caught before the replay is read), not as a file
// that cannot be opened.
TEST(OutputFiles, AStopSignalWhileTheReplayOpensGivesItsStatus) {
    const std::string folder = case_folder("fifo-replay");
    const std::string fifo = folder + "/replay.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        int signal_number;
        int status;
    };
    const std::vector<Case> cases = {{"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
    for (const Case& c : cases) {
        const std::string out = folder + "/out.txt";
        const pid_t child = launch({"--headless", "--trace", folder + "/out.trace", fifo},
                                   [&] { redirect(STDOUT_FILENO, out, O_WRONLY | O_TRUNC); });
        // Opening a FIFO waits for a writer.
        bool waiting = false;
        for (int tries = 0; tries < 2000 && !waiting; ++tries) {
            std::this_thread::sleep_for(5ms);
            const std::string syscall =
                test::read_file("/proc/" + std::to_string(child) + "/syscall");
            waiting =
                syscall.starts_with(std::to_string(SYS_openat) + " ") &&
                test::read_file("/proc/" + std::to_string(child) + "/wchan") == "wait_for_partner";
        }
        EXPECT_TRUE(waiting) << c.name;
        kill(child, c.signal_number);
        EXPECT_EQ(test::exit_status_of(child), c.status) << c.name;
        EXPECT_EQ(test::read_file(out), "") << c.name;
        fs::remove(out);
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"replay.fifo"}) << c.name;
    }
}

// A stop signal at any moment of the start, from the program's first moment on
// (its handler is in place; the signal is not left to kill it), ends the run
// with the signal's status as the program's own: before the picture with
// nothing written, after it as a quit with every output whole. The file a
// recording with --force was to replace stays as it was while nothing was
// recorded; no temporary file is left.
TEST(OutputFiles, AStopSignalAtAnyMomentOfTheStartGivesItsStatus) {
    const std::string replay = test::write_temp_file("endless.rep", ENDLESS);
    struct Case {
        const char* name;
        int signal_number;
        int status;
        std::chrono::microseconds after;  // after the handler is in place
    };
    const std::vector<Case> cases = {
        {"SIGTERM at once", SIGTERM, 143, 0us},      {"SIGINT at once", SIGINT, 130, 0us},
        {"SIGHUP at once", SIGHUP, 129, 0us},        {"SIGQUIT at once", SIGQUIT, 131, 0us},
        {"SIGPIPE at once", SIGPIPE, 141, 0us},      {"SIGTERM after 1 ms", SIGTERM, 143, 1ms},
        {"SIGTERM after 3 ms", SIGTERM, 143, 3ms},   {"SIGTERM after 10 ms", SIGTERM, 143, 10ms},
        {"SIGTERM after 30 ms", SIGTERM, 143, 30ms}, {"SIGTERM after 100 ms", SIGTERM, 143, 100ms},
    };
    for (const Case& c : cases) {
        const std::string folder = case_folder(std::string("early/") + c.name);
        const std::string recording = file_in(folder, "old.rep", "old replay");
        const pid_t child =
            launch({"--seed", "1", "--png", folder + "/out.png", "--trace", folder + "/out.trace",
                    "--export", folder + "/out.gif", "--record", recording, "--force", replay});
        ASSERT_TRUE(test::wait_for_stop_signals_caught(child)) << c.name;
        std::this_thread::sleep_for(c.after);
        kill(child, c.signal_number);
        EXPECT_EQ(test::exit_status_of(child), c.status) << c.name;
        // Stopped before its first pass, a run's trace has no line.
        const std::string recorded = test::read_file(recording);
        EXPECT_TRUE(recorded == "old replay" ||
                    (recorded.starts_with("F") && recorded.ends_with("%")))
            << c.name << ": " << recorded;
        for (const std::string& name : names_in(folder)) {
            const std::string bytes = test::read_file(folder + "/" + name);
            EXPECT_TRUE(name == "old.rep" || (name == "out.trace" && bytes.empty()) ||
                        output_whole(name, bytes))
                << c.name << ": " << name << " is whole, or absent";
        }
    }
}

TEST(OutputFiles, StandardOutputThatCannotBeWritten) {
    const std::string replay = test::write_temp_file("listed.rep", "F^M^M^~10\n20\n");
    const std::string err = test::temp_dir() + "/full-stdout.err";
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"--version"}, {"--decode", replay}, {"--decode", "--json", replay}};
    for (const auto& arguments : cases) {
        const int status = status_of(launch(arguments, [&] {
            redirect(STDOUT_FILENO, "/dev/full", O_WRONLY);
            redirect(STDERR_FILENO, err, O_WRONLY | O_TRUNC);
        }));
        EXPECT_EQ(status, 1) << arguments[0];
        EXPECT_EQ(test::read_file(err),
                  "zephyra: cannot write to standard output: No space left on device\n")
            << arguments[0];
    }
}

// A replaced file keeps its permissions, owner and group.
TEST(OutputFiles, AReplacedFileKeepsItsModeAndOwner) {
    const std::string folder = case_folder("kept");
    const std::string replay = file_in(folder, "r.rep", "F^M^M");
    struct Case {
        const char* name;
        std::string option;
        std::string file;
        mode_t mode;
        bool other_owner;
    };
    const std::vector<Case> cases = {
        {"a private picture", "--png", "priv.png", 0600, false},
        {"a trace for a group", "--trace", "group.trace", 0640, true},
        {"a frame dump anyone may change", "--dump-frame", "all.dump", 0666, false},
        {"a recording replaced with --force", "--record", "priv.rep", 0600, true},
        {"an export of someone else's", "--export", "other.gif", 0604, true},
    };
    const bool root = geteuid() == 0;
    for (const Case& c : cases) {
        const std::string path = file_in(folder, c.file, "old content");
        chmod(path.c_str(), c.mode);
        const bool chowned = c.other_owner && root && chown(path.c_str(), 1234, 5678) == 0;
        std::vector<std::string> arguments = {"--headless", c.option, path};
        if (c.option == "--record") {
            arguments.insert(arguments.end(), {"--force", "--max-events", "5"});
        }
        arguments.push_back(replay);
        EXPECT_EQ(status_of(launch(arguments)), 0) << c.name;
        const Stat after = stat_of(path);
        EXPECT_NE(test::read_file(path), "old content") << c.name << ": replaced";
        EXPECT_EQ(after.mode, c.mode) << c.name;
        if (chowned) {
            EXPECT_EQ(after.owner, 1234u) << c.name;
            EXPECT_EQ(after.group, 5678u) << c.name;
        }
    }
}

// Names as long as the file system takes (255 bytes) are written: the file on
// its way has a short name of its own, or none.
TEST(OutputFiles, NamesOfAnyLegalLengthAreWritten) {
    const std::string folder = case_folder("long-names");
    const std::string replay = test::write_temp_file("short.rep", "F^M^M");
    const std::vector<std::string> options = {"--png", "--trace", "--dump-frame", "--record",
                                              "--export"};
    for (const std::string& option : options) {
        const std::string extension = option == "--export" ? ".gif" : ".out";
        const std::string path =
            folder + "/" + std::string(255 - extension.size(), 'a') + extension;
        std::vector<std::string> arguments = {"--headless",   option, path,
                                              "--max-events", "5",    replay};
        EXPECT_EQ(status_of(launch(arguments)), 0) << option;
        EXPECT_TRUE(fs::is_regular_file(path)) << option;
        fs::remove(path);
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

// A trace that can no longer be written ends the run at once (it would run on
// for nothing), with its message and status 1; a file it replaces stays as it
// was.
TEST(OutputFiles, ATraceThatCannotBeWrittenEndsTheRun) {
    const std::string folder = case_folder("trace-full");
    const std::string replay = test::write_temp_file("endless.rep", ENDLESS);
    const std::string old_trace = file_in(folder, "out.trace", "old trace\n");
    struct Case {
        const char* name;
        std::string trace;
        std::string reason;
        bool small_files;
    };
    const std::vector<Case> cases = {
        {"a full disk", old_trace, "File too large", true},
        {"a device that is always full", "/dev/full", "No space left on device", false},
    };
    for (const Case& c : cases) {
        const std::string err = test::temp_dir() + "/trace-full.err";
        const pid_t child = launch(
            {"--headless", "--seed", "1", "--passes", "1000000000000", "--trace", c.trace, replay},
            [&] {
                redirect(STDERR_FILENO, err, O_WRONLY | O_TRUNC);
                if (c.small_files) {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit size{4096, 4096};
                    setrlimit(RLIMIT_FSIZE, &size);
                }
            });
        EXPECT_EQ(status_within_a_minute(child), 1) << c.name << ": the run ends by itself";
        EXPECT_EQ(test::read_file(err),
                  "zephyra: cannot write '" + c.trace + "': " + c.reason + "\n")
            << c.name;
    }
    EXPECT_EQ(test::read_file(old_trace), "old trace\n");
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"out.trace"});
}

// Every output that fails is named, not only the first.
TEST(OutputFiles, EveryOutputThatFailsIsReported) {
    const std::string folder = case_folder("all-failures");
    const std::string replay = test::write_temp_file("endless.rep", ENDLESS);
    const std::string err = test::temp_dir() + "/all-failures.err";
    const std::vector<std::string> outputs = {folder + "/out.dump", folder + "/out.trace"};
    const int status = status_of(launch({"--headless", "--seed", "1", "--passes", "5000",
                                         "--dump-frame", outputs[0], "--trace", outputs[1], replay},
                                        [&] {
                                            redirect(STDERR_FILENO, err, O_WRONLY | O_TRUNC);
                                            std::signal(SIGXFSZ, SIG_IGN);
                                            const rlimit size{4096, 4096};
                                            setrlimit(RLIMIT_FSIZE, &size);
                                        }));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test::read_file(err), "zephyra: cannot write '" + outputs[0] +
                                        "': File too large\nzephyra: cannot write '" + outputs[1] +
                                        "': File too large\n");
    EXPECT_TRUE(fs::is_empty(folder));
}

// Old files named FIRST to LAST in `folder` as an export's sequence would name
// them ("f001.png"), each holding its own name.
std::vector<std::string> old_frames(const std::string& folder, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), "f%03d.png", i);
        file_in(folder, name.data(), std::string("OLD ") + name.data());
        names.emplace_back(name.data());
    }
    return names;
}

// An output that fails (something in its way, a full disk) is reported by name
// and leaves every file of the user's as it was, and nothing else: a sequence of
// pictures too, which appears whole or not at all.
TEST(OutputFiles, AFailedOutputLeavesEveryOldFileAsItWas) {
    const std::string replay = test::write_temp_file("endless.rep", ENDLESS);
    struct Case {
        const char* name;
        std::string output;  // in the case's folder
        bool folder_in_the_way;
        std::string failed;  // the file the message names (its name's start)
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a GIF with a folder in its place", "out.gif", true, "out.gif", "is a directory"},
        {"a GIF on a full disk", "out.gif", false, "out.gif", "File too large"},
        {"a WebP on a full disk", "out.webp", false, "out.webp", "File too large"},
        {"a WAV on a full disk", "out.wav", false, "out.wav", "File too large"},
        {"a PNG on a full disk", "out.png", false, "out.png", "File too large"},
        {"a sequence with a folder in the way of its 50th picture", "f%03d.png", true, "f050.png",
         "is a directory"},
        {"a sequence on a full disk", "f%03d.png", false, "f0", "File too large"},
    };
    for (const Case& c : cases) {
        const std::string folder = case_folder("failed");
        std::vector<std::string> old = old_frames(folder, 1, 100);
        for (const char* name : {"out.gif", "out.webp", "out.wav", "out.png"}) {
            file_in(folder, name, std::string("OLD ") + name);
            old.emplace_back(name);
        }
        const std::string in_the_way =
            c.output.find('%') != std::string::npos ? "f050.png" : c.output;
        if (c.folder_in_the_way) {
            fs::remove(folder + "/" + in_the_way);
            fs::create_directory(folder + "/" + in_the_way);
        }
        const std::vector<std::string> before = names_in(folder);
        const std::string err = test::temp_dir() + "/failed.err";
        std::vector<std::string> arguments = {"--seed", "1", "--passes", "80"};
        if (!c.output.ends_with(".wav")) {
            arguments.insert(arguments.end(), {"--export-size", "160x120"});
        }
        arguments.insert(arguments.end(), {"--export", folder + "/" + c.output, replay});
        const int status = status_of(launch(arguments, [&] {
            redirect(STDERR_FILENO, err, O_WRONLY | O_TRUNC);
            if (!c.folder_in_the_way) {
                std::signal(SIGXFSZ, SIG_IGN);
                // A WAV's header alone (with room for its comment) takes a KiB.
                const rlim_t most = c.output.ends_with(".wav") ? 16384 : 1024;
                const rlimit size{most, most};
                setrlimit(RLIMIT_FSIZE, &size);
            }
        }));
        EXPECT_EQ(status, 1) << c.name;
        const std::string message = test::read_file(err);
        EXPECT_TRUE(message.starts_with("zephyra: cannot write '" + folder + "/" + c.failed) &&
                    message.ends_with(c.reason + "\n") &&
                    std::count(message.begin(), message.end(), '\n') == 1)
            << c.name << ": " << message;
        EXPECT_EQ(names_in(folder), before) << c.name << ": nothing added or taken away";
        for (const std::string& name : old) {
            if (!c.folder_in_the_way || name != in_the_way) {
                EXPECT_EQ(test::read_file(folder + "/" + name), "OLD " + name) << c.name;
            }
        }
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace zephyra

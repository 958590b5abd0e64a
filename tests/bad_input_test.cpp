// SPDX-License-Identifier: GPL-2.0-or-later
// Bad input, one case for each row of the table in docs/bad-input.md: every one
// ends with its message and its exit status, never with a crash, a hang or a
// partial output file. Cases whose replay is too long or endless say what the
// run plays instead: the same trace as a plain replay file of what is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "input/replay.h"
#include "shared/program_state.h"
#include "test_support.h"

namespace zephyra {
namespace {

namespace fs = std::filesystem;

const std::string CANNOT_OPEN = "\nUnable to open file\n\n\n Not able to open specified file\n";

// What the child gives up before it runs zephyra.
enum class Limit : std::uint8_t {
    none,
    no_file_override,  // root loses the right to read and write any file
    small_files,       // no file may grow past 4096 bytes (as on a full disk)
    no_room,           // nothing may be written to a file at all
};

void apply_limit(Limit limit) {
    if (limit == Limit::no_file_override) {
        // Dropped from the bounding set, so that they stay dropped through exec.
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    } else if (limit == Limit::small_files || limit == Limit::no_room) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
        const rlim_t bytes = limit == Limit::small_files ? 4096 : 0;
        const rlimit size{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &size);
    }
}

// Standard error comes through a pipe, which no limit on file sizes stops.
test::ProcessResult run_limited(const std::vector<std::string>& arguments, Limit limit) {
    const std::string out_path = test::write_temp_file("bad-stdout.txt", "");
    std::array<int, 2> err_pipe{};
    if (pipe(err_pipe.data()) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen(out_path.c_str(), "w", stdout) || dup2(err_pipe[1], STDERR_FILENO) < 0) {
            _exit(127);
        }
        close(err_pipe[0]);
        close(err_pipe[1]);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        apply_limit(limit);
        test::exec_zephyra(arguments);
    }
    close(err_pipe[1]);
    test::ProcessResult result;
    std::array<char, 4096> chunk{};
    for (ssize_t got = 0; (got = read(err_pipe[0], chunk.data(), chunk.size())) > 0;) {
        result.err.append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = test::read_file(out_path);
    return result;
}

using test::file_in;
using test::names_in;

// A directory of its own for each case, so that leftovers show.
std::string case_directory(const std::string& name) { return test::fresh_folder(name); }

// Sends CR bytes into the FIFO at `path` for as long as someone reads it, until
// `done` is set.
void send_carriage_returns(const std::string& path, const std::atomic<bool>& done) {
    int fd = -1;
    while (fd < 0 && !done) {  // a FIFO opens for writing once a reader is there
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) {
            std::this_thread::yield();
        }
    }
    if (fd < 0) {
        return;
    }
    fcntl(fd, F_SETFL, 0);
    const std::string chunk(1 << 16, '\r');
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    close(fd);
}

std::string trace_of(const std::string& directory, const std::string& replay) {
    const std::string trace = directory + "/plays-as.trace";
    const auto result = run_limited(
        {"--headless", "--seed", "1", "--max-events", "40000", "--trace", trace, replay},
        Limit::none);
    EXPECT_EQ(result.exit_status, 0) << replay << ": " << result.err;
    std::string text = test::read_file(trace);
    fs::remove(trace);
    return text;
}

TEST(BadInput, ReplaysThatCannotBeLoaded) {
    const std::string dir = case_directory("unloadable");
    const std::string locked = file_in(dir, "locked.rep", "F^M");
    chmod(locked.c_str(), 0);
    struct Case {
        const char* row;
        std::string replay;
        Limit limit;
    };
    const std::vector<Case> cases = {
        {"replay: missing file", dir + "/missing.rep", Limit::none},
        {"replay: a directory", dir, Limit::none},
        {"replay: no read permission", locked, Limit::no_file_override},
        {"replay: reading fails at once", "/proc/self/mem", Limit::none},
    };
    for (const Case& c : cases) {
        const std::string dump = dir + "/out.dump";
        const auto result = run_limited({"--headless", "--dump-frame", dump, c.replay}, c.limit);
        EXPECT_EQ(result.exit_status, 1) << c.row;
        EXPECT_EQ(result.out, CANNOT_OPEN) << c.row;
        EXPECT_EQ(result.err, "") << c.row;
        EXPECT_FALSE(fs::exists(dump)) << c.row << ": nothing is written before the picture";
    }
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"locked.rep"}) << "no file left behind";
}

TEST(BadInput, ReplaysThatPlayAsTheirFirst32000Bytes) {
    const std::string dir = case_directory("oversized");
    const std::string huge = dir + "/huge.rep";
    { std::ofstream(huge, std::ios::binary) << std::string(31990, 'q') + "F^M^M^M^P^P"; }
    fs::resize_file(huge, std::uintmax_t{5} << 30);  // 5 GiB, sparse: zeros after the strokes
    const std::string fifo = dir + "/cr-stream";
    // Every byte value but Ctrl-Z, which comes once, at 20000: the text rules
    // then keep the bytes before it less their CRs.
    std::string junk;
    std::string junk_kept;
    std::uint32_t s = 12345;
    while (junk.size() < 30000) {
        s = s * 1664525u + 1013904223u;
        const char byte = junk.size() == 20000 ? '\x1a' : static_cast<char>(s >> 24);
        if (byte == '\x1a' && junk.size() != 20000) {
            continue;
        }
        if (junk.size() < 20000 && byte != '\r') {
            junk_kept.push_back(byte);
        }
        junk.push_back(byte);
    }
    struct Case {
        const char* row;
        std::string replay;
        std::string plays_as;  // a plain replay file with the same effect
    };
    const std::vector<Case> cases = {
        {"replay: several gigabytes", huge,
         file_in(dir, "first.rep", std::string(31990, 'q') + "F^M^M^M^P^")},
        {"replay: /dev/zero", "/dev/zero", file_in(dir, "zeros.rep", std::string(32000, '\0'))},
        {"replay: endless CR bytes (a pipe)", fifo, file_in(dir, "empty.rep", "")},
        {"replay: binary junk", file_in(dir, "junk.rep", junk),
         file_in(dir, "junk-kept.rep", junk_kept)},
    };
    std::signal(SIGPIPE, SIG_IGN);  // the stream's writer learns of the reader's end by EPIPE
    for (const Case& c : cases) {
        std::string played;
        if (c.replay == fifo) {
            mkfifo(fifo.c_str(), 0600);
            std::atomic<bool> done = false;
            std::thread writer(send_carriage_returns, fifo, std::cref(done));
            played = trace_of(dir, c.replay);
            done = true;
            writer.join();
            fs::remove(fifo);
        } else {
            played = trace_of(dir, c.replay);
        }
        const std::string expected = trace_of(dir, c.plays_as);
        EXPECT_FALSE(expected.empty()) << c.row;
        EXPECT_TRUE(played == expected) << c.row << ": plays differently from its kept bytes";
    }
}

// The bound behind "replay: endless CR bytes": bytes after the first 16 MiB of a
// file are never read, whatever was kept before them.
TEST(BadInput, LoadingReadsNoMoreThan16MiB) {
    constexpr std::size_t LIMIT = std::size_t{16} << 20;
    struct Case {
        const char* name;
        std::size_t carriage_returns;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"data ending at the 16 MiB mark", LIMIT - 3, "abc"},
        {"data straddling the mark", LIMIT - 1, "a"},
        {"data just past the mark", LIMIT, ""},
    };
    for (const Case& c : cases) {
        test::reset_world();
        const std::string path =
            test::write_temp_file("crs.rep", std::string(c.carriage_returns, '\r') + "abc");
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_replay(path.c_str()), 1) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.replay_buffer.get()),
                              static_cast<std::size_t>(state.replay_length)),
                  c.kept)
            << c.name;
    }
    test::reset_world();
}

TEST(BadInput, RandomBytesFromADeviceThatNeverEnds) {
    const std::string dir = case_directory("urandom");
    const std::string dump = dir + "/out.dump";
    for (const bool mouse : {true, false}) {
        std::vector<std::string> arguments = {"--headless", "--max-events", "100000",
                                              "--dump-frame", dump};
        if (!mouse) {
            arguments.push_back("--no-mouse");
        }
        arguments.push_back("/dev/urandom");
        const auto result = run_limited(arguments, Limit::none);
        EXPECT_EQ(result.exit_status, 0)
            << "replay: /dev/urandom, " << (mouse ? "with mouse" : "without mouse") << result.err;
        EXPECT_EQ(test::read_file(dump).size(), 16384u);
    }
}

TEST(BadInput, EmptyReplay) {
    const std::string dir = case_directory("empty");
    const std::string dump = dir + "/out.dump";
    const auto result =
        run_limited({"--headless", "--dump-frame", dump, file_in(dir, "e.rep", "")}, Limit::none);
    EXPECT_EQ(result.exit_status, 0) << "replay: empty file";
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(test::read_file(dump), std::string(16384, '\0')) << "a blank picture";
}

TEST(BadInput, CommandLinesAndScriptsThatAreRefused) {
    const std::string dir = case_directory("usage");
    const std::string replay = file_in(dir, "r.rep", "F^M");
    const std::string script = file_in(dir, "bad.script", "1 key a\n2 key nosuchkey\n");
    const std::string locked = file_in(dir, "locked.script", "1 key a\n");
    chmod(locked.c_str(), 0);
    struct Case {
        const char* row;
        std::vector<std::string> arguments;
        std::string message;
        Limit limit = Limit::none;
    };
    const std::vector<Case> cases = {
        {"unknown option", {"--colour", replay}, "unknown option '--colour'"},
        {"option without its value", {replay, "--seed"}, "--seed needs a value"},
        {"bad number", {"--max-events", "-1", replay}, "--max-events needs a number of at least 0"},
        {"bad window setting",
         {"--volume", "101", replay},
         "--volume needs a number from 0 to 100"},
        {"malformed input script", {"--input", script, replay}, "line 2: unknown key 'nosuchkey'"},
        {"missing input script",
         {"--input", dir + "/none.script", replay},
         "cannot read input script"},
        {"input script is a directory", {"--input", dir, replay}, "cannot read input script"},
        {"input script without read permission",
         {"--input", locked, replay},
         "cannot read input script",
         Limit::no_file_override},
        {"input script that never ends", {"--input", "/dev/zero", replay}, "larger than 16 MiB"},
        {"export: unknown extension",
         {"--export", dir + "/out.avi", replay},
         "--export needs a file name ending in .gif, .webp, .mp4, .webm, .wav or .png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--headless", "--dump-frame", dir + "/out.dump"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = run_limited(arguments, c.limit);
        EXPECT_EQ(result.exit_status, 2) << c.row;
        EXPECT_EQ(result.out, "") << c.row;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.row << ": " << result.err;
    }
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"bad.script", "locked.script", "r.rep"}))
        << "no output left behind";
}

TEST(BadInput, OutputsThatCannotBeWritten) {
    const std::string dir = case_directory("outputs");
    const std::string replay = file_in(dir, "r.rep", "F^M^M");
    const std::string locked_dir = dir + "/locked";
    fs::create_directory(locked_dir);
    chmod(locked_dir.c_str(), 0555);
    const std::string fifo = dir + "/fifo";
    mkfifo(fifo.c_str(), 0600);
    struct Case {
        const char* row;
        std::string option;
        std::string path;
        std::string reason;
        Limit limit = Limit::none;
    };
    const std::vector<Case> cases = {
        {"output in a directory that does not exist", "--png", dir + "/none/out.png",
         "No such file or directory"},
        {"output in a directory without write permission", "--trace", locked_dir + "/out.trace",
         "Permission denied", Limit::no_file_override},
        {"output path is a directory", "--dump-frame", locked_dir, "is a directory"},
        {"output path is not a regular file (a FIFO, a socket; a device, but for the trace)",
         "--trace", fifo, "not a regular file"},
        {"output path is not a regular file (a FIFO, a socket; a device, but for the trace)",
         "--png", "/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        const std::string other = dir + "/other.dump";
        const auto result =
            run_limited({"--headless", "--dump-frame", other, c.option, c.path, replay}, c.limit);
        EXPECT_EQ(result.exit_status, 1) << c.row;
        EXPECT_EQ(result.out, "") << c.row;
        EXPECT_EQ(result.err, "zephyra: cannot write '" + c.path + "': " + c.reason + "\n")
            << c.row;
        EXPECT_FALSE(fs::exists(other)) << c.row << ": refused before the picture starts";
    }
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO is left as it was";
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"fifo", "locked", "r.rep"}));
    EXPECT_TRUE(fs::is_empty(locked_dir));
    chmod(locked_dir.c_str(), 0755);
}

TEST(BadInput, OutputThatFailsWhileWritten) {
    const std::string dir = case_directory("full-disk");
    const std::string replay = file_in(dir, "r.rep", "F^M^M");
    const std::string dump = file_in(dir, "out.dump", "old content");
    const std::string trace = dir + "/out.trace";
    const auto result = run_limited({"--headless", "--trace", trace, "--dump-frame", dump, replay},
                                    Limit::small_files);
    EXPECT_EQ(result.exit_status, 1) << "output fails while written (a full disk)";
    EXPECT_EQ(result.err, "zephyra: cannot write '" + dump + "': File too large\n");
    EXPECT_EQ(test::read_file(dump), "old content") << "the old file stays whole";
    const std::string small_trace = test::read_file(trace);
    fs::remove(trace);
    EXPECT_EQ(small_trace, trace_of(dir, replay)) << "the small trace is still written whole";
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"out.dump", "r.rep"}))
        << "no temporary file left behind";
}

TEST(BadInput, ExportThatFailsWhileWritten) {
    const std::string dir = case_directory("full-disk-export");
    const std::string replay = file_in(dir, "r.rep", "F1A");
    for (const char* name : {"out.gif", "out.mp4", "out.wav"}) {
        const std::string path = file_in(dir, name, "old content");
        const auto result = run_limited(
            {"--seed", "1", "--passes", "600", "--export", path, replay}, Limit::small_files);
        EXPECT_EQ(result.exit_status, 1) << "export fails while written (a full disk): " << name;
        EXPECT_TRUE(result.err.starts_with("zephyra: cannot write '" + path + "': ") &&
                    result.err.ends_with("File too large\n"))
            << result.err;
        EXPECT_EQ(test::read_file(path), "old content") << name << ": the old file stays whole";
    }
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"out.gif", "out.mp4", "out.wav", "r.rep"}))
        << "no temporary file left behind";
}

// Every kind of output that the disk stops while it is written: the message
// gives the system's own reason (here a limit on file sizes, which fails writes
// as a full disk does, "File too large"), never an encoder's word for it, the
// file it was to replace stays whole and no temporary file is left. The export's
// PNG is large enough for libpng to meet the failure itself.
TEST(BadInput, EveryKindOfOutputOnAFullDiskLeavesTheOldFile) {
    const std::string dir = case_directory("full-disk-every");
    const std::string replay = file_in(dir, "r.rep", "F^M^M");
    struct Case {
        const char* option;
        const char* name;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"--png", "out.png", "File too large"},
        {"--dump-frame", "out.dump", "File too large"},
        {"--trace", "out.trace", "File too large"},
        {"--record", "out.rep", "File too large"},
        {"--export", "out.gif", "File too large"},
        {"--export", "out.mp4", "cannot write the header: File too large"},
        {"--export", "out.webm", "cannot write the header: File too large"},
        {"--export", "out.wav", "cannot write the header: File too large"},
        {"--export", "x.png", "File too large"},
    };
    std::vector<std::string> names = {"r.rep"};
    for (const Case& c : cases) {
        const std::string path = file_in(dir, c.name, "old content");
        names.emplace_back(c.name);
        std::vector<std::string> arguments = {"--seed", "1", c.option, path};
        if (std::string(c.option) != "--export") {
            arguments.push_back("--headless");
        }
        if (std::string(c.option) == "--record") {
            arguments.push_back("--force");
        }
        arguments.push_back(replay);
        const auto result = run_limited(arguments, Limit::no_room);
        EXPECT_EQ(result.exit_status, 1) << "output fails while written (a full disk): " << c.name;
        EXPECT_EQ(result.err, "zephyra: cannot write '" + path + "': " + c.reason + "\n") << c.name;
        EXPECT_EQ(test::read_file(path), "old content") << c.name << ": the old file stays whole";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names_in(dir), names) << "no temporary file left behind";
}

TEST(BadInput, OutputThroughASymbolicLink) {
    const std::string dir = case_directory("link");
    const std::string replay = file_in(dir, "r.rep", "F^M^M");
    struct Case {
        const char* name;
        std::string link;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"to a file", dir + "/link.dump", file_in(dir, "real.dump", "old content")},
        {"to nothing yet", dir + "/dangling.dump", dir + "/nothere.dump"},
    };
    for (const Case& c : cases) {
        fs::create_symlink(c.target, c.link);
        const auto result =
            run_limited({"--headless", "--dump-frame", c.link, replay}, Limit::none);
        EXPECT_EQ(result.exit_status, 0)
            << "output path is a symbolic link " << c.name << ": " << result.err;
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.name << ": the link stays a link";
        EXPECT_EQ(test::read_file(c.target).size(), 16384u)
            << c.name << ": the file it points to is written";
    }
}

}  // namespace
}  // namespace zephyra

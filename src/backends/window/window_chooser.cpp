// SPDX-License-Identifier: GPL-2.0-or-later
// The chooser writes the chosen path on its standard output, which comes back
// through a pipe read without waiting; it ends with status 0 when a file was
// chosen and with another when the person cancelled.
#include "backends/window/window_chooser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "backends/window/window_portal.h"

// `environ` is passed to `posix_spawnp`, so the chooser runs with this program's environment.
extern char** environ;

namespace zephyra {

namespace {

// There is at most one chooser at a time; `pid` and `output` are -1 while no program is running.
struct Running {
    bool portal = false;  // the portal's chooser, not a program
    pid_t pid = -1;
    int output = -1;  // the read end of the chooser's standard output
    std::string printed;
};

Running chooser;

std::vector<std::string> zenity_command(ChooserPurpose purpose) {
    if (purpose == ChooserPurpose::open) {
        return {"zenity", "--file-selection", std::string("--title=") + chooser_title(purpose),
                "--file-filter=Replays (*.rep) | *.rep *.REP", "--file-filter=All files | *"};
    }
    return {"zenity",
            "--file-selection",
            "--save",
            "--confirm-overwrite",
            std::string("--title=") + chooser_title(purpose),
            std::string("--filename=") + NEW_REPLAY_NAME,
            "--file-filter=Replays (*.rep) | *.rep *.REP"};
}

std::vector<std::string> kdialog_command(ChooserPurpose purpose) {
    if (purpose == ChooserPurpose::open) {
        return {"kdialog",           "--title", chooser_title(purpose),
                "--getopenfilename", ".",       "*.rep *.REP|Replays"};
    }
    return {"kdialog",           "--title",       chooser_title(purpose),
            "--getsavefilename", NEW_REPLAY_NAME, "*.rep *.REP|Replays"};
}

// The desktop counts as KDE when "KDE" appears anywhere in the variable's value.
bool on_kde() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop != nullptr && std::string_view(desktop).find("KDE") != std::string_view::npos;
}

// Runs the command with its standard output into a pipe and its standard error
// closed off; false when it cannot be started (not installed).
bool spawn(std::vector<std::string> command) {
    std::array<int, 2> pipe_ends{};
    // `O_CLOEXEC` keeps both pipe ends out of the child after its exec. The `dup2` onto standard
    // output below makes a copy without that flag, so the child can still write.
    if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    // `argv` points into the strings of `command`, which is held by value and so outlives the
    // spawn.
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so the read end reaches end of file once the child closes
    // its output.
    close(pipe_ends[1]);
    if (failed != 0) {
        close(pipe_ends[0]);
        return false;
    }
    // A non-blocking read end lets `chooser_poll` return at once while the person is still
    // choosing.
    fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    chooser = Running{false, pid, pipe_ends[0], ""};
    return true;
}

void forget() {
    if (chooser.output >= 0) {
        close(chooser.output);
    }
    chooser = Running{};
}

}  // namespace

bool chooser_start(ChooserPurpose purpose, std::string_view parent) {
    // Starting a chooser first cancels any one still running.
    chooser_cancel();
    if (portal_start(purpose, parent)) {
        chooser.portal = true;
        return true;
    }
    if (on_kde()) {
        // The tool that suits the desktop is tried first, and the other only when the first cannot
        // be started.
        return spawn(kdialog_command(purpose)) || spawn(zenity_command(purpose));
    }
    return spawn(zenity_command(purpose)) || spawn(kdialog_command(purpose));
}

ChooserState chooser_poll(std::string& path) {
    if (chooser.portal) {
        const ChooserState state = portal_poll(path);
        // The portal flag stays set only while the portal still runs, so a finished choice is
        // reported once.
        chooser.portal = state == ChooserState::running;
        return state;
    }
    if (chooser.pid < 0) {
        return ChooserState::cancelled;
    }
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(chooser.output, buffer.data(), buffer.size());
        if (got > 0) {
            chooser.printed.append(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0) {
            return ChooserState::running;  // nothing more yet (EAGAIN)
        }
        break;  // the chooser closed its output
    }
    int status = 0;
    if (waitpid(chooser.pid, &status, 0) != chooser.pid) {
        status = -1;
    }
    // `printed` is moved out before `forget` resets the whole record.
    std::string printed = std::move(chooser.printed);
    forget();
    // Trailing line ends are stripped: "a.rep\n" becomes "a.rep".
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) {
        printed.pop_back();
    }
    // An abnormal end, a non-zero status or empty output all count as cancelled.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || printed.empty()) {
        return ChooserState::cancelled;
    }
    path = std::move(printed);
    return ChooserState::chosen;
}

void chooser_cancel() {
    if (chooser.portal) {
        portal_cancel();
        chooser.portal = false;
    }
    if (chooser.pid < 0) {
        return;
    }
    // After SIGTERM, `waitpid` reaps the child, so no finished process is left behind.
    kill(chooser.pid, SIGTERM);
    waitpid(chooser.pid, nullptr, 0);
    forget();
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// A child's standard input and output are /dev/null and its standard error an
// unnamed temporary file, read when it has ended: its messages neither mix on
// the terminal nor fill a pipe that nobody reads while others run.
#include "gallery/child_jobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "host/signals.h"
#include "shared/file_handle.h"

namespace zephyra {

namespace {

constexpr int STATUS_NOT_STARTED = 127;

struct Running {
    std::size_t job = 0;
    FileHandle errors;
};

std::string last_line(std::FILE* file) {
    std::rewind(file);
    std::string text;
    std::array<char, 4096> chunk{};
    for (std::size_t got = 0; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) {
        text.append(chunk.data(), got);
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

// Starts the job; the child's pid, or -1 with the job's message set.
pid_t start_job(ChildJob& job, const std::string& program, std::FILE* errors) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), job.arguments.begin(), job.arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(errors), STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, job.folder.c_str());
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        job.status = STATUS_NOT_STARTED;
        job.message = "cannot start " + program + ": " + std::strerror(error);
        return -1;
    }
    return pid;
}

void finish_job(ChildJob& job, Running& running, int wait_status) {
    job.status = WIFEXITED(wait_status)     ? WEXITSTATUS(wait_status)
                 : WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status)
                                            : STATUS_NOT_STARTED;
    job.message = last_line(running.errors.get());
}

void stop_all(std::map<pid_t, Running>& running) {
    for (const auto& [pid, child] : running) {
        kill(pid, SIGTERM);
    }
    for (const auto& [pid, child] : running) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace

bool run_child_jobs(std::span<ChildJob> jobs, unsigned most_at_once) {
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && running.size() < std::max(most_at_once, 1U) &&
               stop_signal_status() == 0) {
            FileHandle errors(std::tmpfile());
            const pid_t pid = errors ? start_job(jobs[next], program, errors.get()) : -1;
            if (pid > 0) {
                running.emplace(pid, Running{next, std::move(errors)});
            } else if (!errors) {
                jobs[next].status = STATUS_NOT_STARTED;
                jobs[next].message =
                    std::string("cannot make a temporary file: ") + std::strerror(errno);
            }
            ++next;
        }
        if (stop_signal_status() != 0) {
            stop_all(running);
            return false;
        }
        if (running.empty()) {
            continue;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (const auto found = running.find(pid); found != running.end()) {
            finish_job(jobs[found->second.job], found->second, status);
            running.erase(found);
        }
    }
    return true;
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// A child's standard input and output are /dev/null and its standard error an
// unnamed temporary file, read when it has ended: its messages neither mix on
// the terminal nor fill a pipe that nobody reads while others run.
#include "outputs/child_jobs.h"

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

namespace zephyra {

namespace {

constexpr int STATUS_NOT_STARTED = 127;

// Reads the whole file from its start, drops the newlines at its end, and returns what follows the
// last newline left: "a\nb\n\n" gives "b", a file of one line gives that line, an empty file gives
// "".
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

// When the link cannot be read, read_symlink with an error code returns an empty path, so the
// program name is then empty.
std::string own_program() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// Starts the job; the child's pid, or -1 with the job's message set.
pid_t spawn_job(ChildJob& job, const std::string& program, std::FILE* errors) {
    // The program's path is argv[0]. `argv` points into `words`, which must live until posix_spawn
    // has returned.
    std::vector<std::string> words = {program};
    words.insert(words.end(), job.arguments.begin(), job.arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // In the child, standard input and output are opened on /dev/null, standard error becomes the
    // temporary file, and the working folder becomes the job's folder.
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(errors), STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, job.folder.c_str());
    pid_t pid = -1;
    // posix_spawn returns its error number rather than setting errno, so the message is built from
    // `error`. The file actions are destroyed whether or not the spawn worked.
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        job.status = STATUS_NOT_STARTED;
        job.message = "cannot start " + program + ": " + std::strerror(error);
        return -1;
    }
    return pid;
}

bool start_with(ChildJob& job, RunningChild& child, const std::string& program) {
    child.errors.reset(std::tmpfile());
    if (!child.errors) {
        job.status = STATUS_NOT_STARTED;
        job.message = std::string("cannot make a temporary file: ") + std::strerror(errno);
        return false;
    }
    child.pid = spawn_job(job, program, child.errors.get());
    if (child.pid < 0) {
        // A job that could not start keeps no temporary file open.
        child.errors.reset();
        return false;
    }
    return true;
}

void finish_job(ChildJob& job, RunningChild& child, int wait_status) {
    // An exit gives its own code, and a signal gives 128 plus its number, so SIGTERM (15) gives
    // 143. Any other wait status gives STATUS_NOT_STARTED.
    job.status = WIFEXITED(wait_status)     ? WEXITSTATUS(wait_status)
                 : WIFSIGNALED(wait_status) ? 128 + WTERMSIG(wait_status)
                                            : STATUS_NOT_STARTED;
    // The message must be read before the reset below closes the file.
    job.message = last_line(child.errors.get());
    child.pid = -1;
    child.errors.reset();
}

int wait_for(pid_t pid) {
    int status = 0;
    // Waiting is retried when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// A child of a batch, with the job it runs.
struct BatchChild {
    std::size_t job;
    RunningChild child;
};

// Every child is sent SIGTERM before any is waited for, so they stop together. finish_job is not
// called, so the jobs of these children keep the status and message they had.
void stop_all(std::map<pid_t, BatchChild>& running) {
    for (const auto& [pid, child] : running) {
        kill(pid, SIGTERM);
    }
    for (const auto& [pid, child] : running) {
        wait_for(pid);
    }
}

}  // namespace

bool run_child_jobs(std::span<ChildJob> jobs, unsigned most_at_once) {
    const std::string program = own_program();
    std::map<pid_t, BatchChild> running;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        // A limit of 0 runs one at a time. A job that fails to start still moves `next` on and
        // keeps the status and message start_with set.
        while (next < jobs.size() && running.size() < std::max(most_at_once, 1U) &&
               stop_signal_status() == 0) {
            RunningChild child;
            if (start_with(jobs[next], child, program)) {
                const pid_t pid = child.pid;
                running.emplace(pid, BatchChild{next, std::move(child)});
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
        // This waits for any child, not only this batch's. A pid not in `running`, or -1 when a
        // signal interrupts the wait, is passed over, and the loop then looks at the stop signal
        // again.
        const pid_t pid = waitpid(-1, &status, 0);
        if (const auto found = running.find(pid); found != running.end()) {
            finish_job(jobs[found->second.job], found->second.child, status);
            running.erase(found);
        }
    }
    return true;
}

bool start_child_job(ChildJob& job, RunningChild& child) {
    return start_with(job, child, own_program());
}

bool child_job_ended(ChildJob& job, RunningChild& child) {
    if (child.pid < 0) {
        return true;
    }
    int status = 0;
    pid_t ended = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs.
    while ((ended = waitpid(child.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (ended == 0) {
        return false;
    }
    if (ended < 0) {
        // Someone else waited for it: how it ended is not known.
        status = W_EXITCODE(STATUS_NOT_STARTED, 0);
    }
    finish_job(job, child, status);
    return true;
}

void stop_child_job(ChildJob& job, RunningChild& child) {
    if (child.pid < 0) {
        return;
    }
    kill(child.pid, SIGTERM);
    // Unlike child_job_ended, this blocks until the child has ended.
    finish_job(job, child, wait_for(child.pid));
}

}  // namespace zephyra

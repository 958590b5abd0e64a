// SPDX-License-Identifier: GPL-2.0-or-later
// The program run again as child processes: each job is an argument list for
// this same executable (found through /proc/self/exe, so an installed program
// runs its installed self) and the folder it runs in. The arguments go to the
// child as they are, never through a shell. The engine's state is one record a
// process, so parallel renders are parallel processes. A batch of jobs runs to
// its end (run_child_jobs: the gallery's renders); one job can also run beside
// the caller's own work, which looks in on it now and then (a clip exported
// while the window plays on).
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <vector>

#include "shared/file_handle.h"

namespace zephyra {

struct ChildJob {
    std::vector<std::string> arguments;  // after the program's name
    std::string folder;                  // the child's working folder
    int status = -1;                     // its exit status once run; -1: not run
    std::string message;                 // the last line it wrote on standard error
};

// Runs every job, at most `most_at_once` at a time, in order of the list.
// Returns false when a stop signal came: the children still running are sent
// SIGTERM and waited for, and the jobs not started keep status -1.
bool run_child_jobs(std::span<ChildJob> jobs, unsigned most_at_once);

// A job running beside the caller. Its pid is -1 when none runs; while one
// runs, the caller must see it end (child_job_ended or stop_child_job), so that
// no child outlives its parent's interest in it and none is left a zombie.
struct RunningChild {
    pid_t pid = -1;
    FileHandle errors;  // the child's standard error, read when it has ended
};

// Starts `job` beside the caller; false (the job's status and message set) when
// it cannot be started.
bool start_child_job(ChildJob& job, RunningChild& child);

// Whether the running child has ended, without waiting: once it has, the job's
// status and message are set and `child` runs nothing.
bool child_job_ended(ChildJob& job, RunningChild& child);

// Asks the running child to stop (SIGTERM, which lets the program remove its
// unfinished files) and waits for it; nothing when none runs.
void stop_child_job(ChildJob& job, RunningChild& child);

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
// The program run again as child processes, a few at once: each job is an
// argument list for this same executable (found through /proc/self/exe, so an
// installed program runs its installed self) and the folder it runs in. The
// arguments go to the child as they are, never through a shell. The engine's
// state is one record a process, so parallel renders are parallel processes.
#pragma once

#include <span>
#include <string>
#include <vector>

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

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/exit_statuses.h"

#include <array>
#include <csignal>

#include "host/program_end.h"
#include "host/signals.h"
#include "shell/run.h"

namespace zephyra {

namespace {

constexpr std::array EXIT_STATUSES = {
    ExitStatusRow{EXIT_NORMAL,
                  "normal end, or a quit: the event limit reached, scripted input used up, the "
                  "window closed (the start screen's too)"},
    ExitStatusRow{EXIT_FAILURE_STARTUP,
                  "no display (\"IBM Graphics display required!\"), no replay named or one that "
                  "cannot be loaded (headless, or with an output, script or recording asked for; "
                  "a window opens its start screen instead), an output file (or standard "
                  "output) cannot be written, the display lost during the run, a gallery with a "
                  "replay that failed or a DIR it will not write into"},
    ExitStatusRow{EXIT_USAGE,
                  "bad command line or input script, outputs naming one file or the replay (a "
                  "message on standard error; nothing else happens)"},
    ExitStatusRow{SIGNAL_STATUS_BASE + SIGHUP, "SIGHUP (the terminal closed)"},
    ExitStatusRow{EXIT_INTERRUPTED, "Ctrl-C (in the program), or SIGINT"},
    ExitStatusRow{SIGNAL_STATUS_BASE + SIGQUIT, "SIGQUIT"},
    ExitStatusRow{SIGNAL_STATUS_BASE + SIGPIPE, "SIGPIPE (a pipe written to closed early)"},
    ExitStatusRow{SIGNAL_STATUS_BASE + SIGTERM, "SIGTERM"},
};

}  // namespace

std::span<const ExitStatusRow> exit_status_table() { return EXIT_STATUSES; }

}  // namespace zephyra

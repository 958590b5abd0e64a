// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/signals.h"

#include <signal.h>

#include "host/program_end.h"

namespace zephyra {

namespace {

volatile sig_atomic_t caught_signal = 0;
struct sigaction previous_sigint {};
struct sigaction previous_sigterm {};
bool caught = false;

bool plain_handler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler != SIG_DFL &&
           action.sa_handler != SIG_IGN;
}

// Records the signal, then lets a handler installed before ours (the host
// library's, which wakes its event queue) see it too.
void on_signal(int signal_number) {
    caught_signal = signal_number;
    const struct sigaction& chained = signal_number == SIGINT ? previous_sigint : previous_sigterm;
    if (plain_handler(chained)) {
        chained.sa_handler(signal_number);
    }
}

void catch_signal(int signal_number, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &previous);
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
        sigaction(signal_number, &previous, nullptr);
    }
}

}  // namespace

void catch_stop_signals() {
    if (caught) {
        release_stop_signals();
    }
    caught_signal = 0;
    catch_signal(SIGINT, previous_sigint);
    catch_signal(SIGTERM, previous_sigterm);
    caught = true;
}

void release_stop_signals() {
    if (!caught) {
        return;
    }
    sigaction(SIGINT, &previous_sigint, nullptr);
    sigaction(SIGTERM, &previous_sigterm, nullptr);
    caught = false;
    caught_signal = 0;
}

int stop_signal_status() { return caught_signal == 0 ? 0 : SIGNAL_STATUS_BASE + caught_signal; }

void end_if_stop_signalled() {
    if (caught_signal != 0) {
        end_program(stop_signal_status());
    }
}

}  // namespace zephyra

// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/signals.h"

#include <array>

#include <signal.h>

#include "host/program_end.h"

namespace zephyra {

namespace {

constexpr std::array STOP_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Global, as the handler reaches nothing else: the signal it recorded.
volatile sig_atomic_t caught_signal = 0;
// The handlers that were there before ours, and whether ours are in place.
std::array<struct sigaction, STOP_SIGNALS.size()> previous{};
bool caught = false;

void on_signal(int signal_number) { caught_signal = signal_number; }

// Without SA_RESTART: a call that waits (opening a FIFO, reading a pipe) comes
// back with EINTR, and the program sees the signal at once.
void catch_signal(int signal_number, struct sigaction& before) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &before);
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) {
        sigaction(signal_number, &before, nullptr);
    }
}

}  // namespace

void catch_stop_signals() {
    if (caught) {
        return;
    }
    for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        catch_signal(STOP_SIGNALS[i], previous[i]);
    }
    caught = true;
}

void release_stop_signals() {
    if (!caught) {
        return;
    }
    for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        sigaction(STOP_SIGNALS[i], &previous[i], nullptr);
    }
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

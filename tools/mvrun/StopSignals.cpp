/*
 * StopSignals.cpp -- noting the signals that stop a run (see StopSignals.h).
 */
#include "StopSignals.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace mv::mvrun {

namespace {

volatile sig_atomic_t caught = 0;

void note(int signal) { caught = signal; }

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait or a sleep in progress returns, so the run sees the signal at once.
    action.sa_flags = 0;
    for (int signal : StopSignals)
        sigaction(signal, &action, nullptr);
}

int stopSignal() { return caught; }

void sleepUnlessStopped(int milliseconds)
{
    // In slices, so that a signal that comes just before a slice begins costs at most one slice.
    constexpr int SliceMs = 50;
    for (int left = milliseconds; left > 0 && !caught; left -= SliceMs) {
        int slice = left < SliceMs ? left : SliceMs;
        struct timespec rest {slice / 1000, (slice % 1000) * 1000000L};
        while (!caught && nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
    }
}

void endBySignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    std::_Exit(128 + signal);   // not reached: the default action of these signals ends the process
}

} // namespace mv::mvrun

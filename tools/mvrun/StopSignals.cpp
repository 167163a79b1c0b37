/*
 * StopSignals.cpp -- noting the signals that stop a run (see StopSignals.h).
 */
#include "StopSignals.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace mv::mvrun {

namespace {

volatile sig_atomic_t caught = 0;

void note(int signal) { caught = signal; }

// A handler of its own, since an ignored SIGCHLD (its default) does not cut a wait short.
void wake(int) {}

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
    struct sigaction childEnded {};
    childEnded.sa_handler = wake;
    sigemptyset(&childEnded.sa_mask);
    childEnded.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &childEnded, nullptr);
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

HeldWakeups::HeldWakeups()
{
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGCHLD);
    for (int signal : StopSignals)
        sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldWakeups::~HeldWakeups() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void HeldWakeups::wait(int milliseconds)
{
    struct timespec limit {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    // ppoll lets the held signals in only for the wait itself, so one that came since the caller
    // last looked ends the wait at once.
    ppoll(nullptr, 0, milliseconds < 0 ? nullptr : &limit, &previous_);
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

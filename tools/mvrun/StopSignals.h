/*
 * StopSignals.h -- a run that is asked to stop (Ctrl+C, SIGTERM, a closed terminal) stops its
 * programs, as a run whose script fails does, and then ends by the same signal, so that the shell or
 * the service manager that sent it sees the status it expects.
 *
 * The handler only notes the signal: mvrun's waiting loops look at it and do the stopping, since
 * stopping reads /proc and waits, which a signal handler must not do.
 */
#pragma once

#include <signal.h>

namespace mv::mvrun {

// From now on SIGINT, SIGTERM and SIGHUP are noted instead of ending mvrun, and the end of a child
// can wake a HeldWakeups::wait.
void catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignal();
// Sleeps for up to milliseconds; returns at once when a stop signal arrives.
void sleepUnlessStopped(int milliseconds);
// While it lives, the end of a child and the stop signals are held back, so that a loop can look for
// ended programs and then wait for the next event without missing one that comes in between.
class HeldWakeups {
public:
    HeldWakeups();
    ~HeldWakeups();
    HeldWakeups(const HeldWakeups&) = delete;
    HeldWakeups& operator=(const HeldWakeups&) = delete;
    // Waits until a child ends, a stop signal arrives or milliseconds pass (negative: no limit).
    void wait(int milliseconds);

private:
    sigset_t previous_;
};

// Ends mvrun by the signal, with the default action, as if it had never been caught.
[[noreturn]] void endBySignal(int signal);

} // namespace mv::mvrun

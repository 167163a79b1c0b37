/*
 * StopSignals.h -- a run that is asked to stop (Ctrl+C, SIGTERM, a closed terminal) stops its
 * programs, as a run whose script fails does, and then ends by the same signal, so that the shell or
 * the service manager that sent it sees the status it expects.
 *
 * The handler only notes the signal: mvrun's waiting loops look at it and do the stopping, since
 * stopping reads /proc and waits, which a signal handler must not do.
 */
#pragma once

namespace mv::mvrun {

// From now on SIGINT, SIGTERM and SIGHUP are noted instead of ending mvrun.
void catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignal();
// Sleeps for up to milliseconds; returns at once when a stop signal arrives.
void sleepUnlessStopped(int milliseconds);
// Ends mvrun by the signal, with the default action, as if it had never been caught.
[[noreturn]] void endBySignal(int signal);

} // namespace mv::mvrun

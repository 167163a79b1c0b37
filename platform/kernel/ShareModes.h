/*
 * ShareModes.h -- DOS file sharing between every open of a file on the machine, in this process or
 * in any other.
 *
 * Each open says what it does (read, write) and what it denies others (read, write). A new open
 * conflicts with an existing one when it wants what the other denies, or denies what the other
 * already does. The claims are open-file-description locks on five bytes far beyond any real data
 * of the host file, so they vanish with the descriptor, even when a process dies; a short flock()
 * around test-and-claim keeps two processes from slipping past each other. An exclusive open that
 * writes needs no flock: one write lock over every claim byte is its test and its claim at once.
 */
#pragma once

namespace mv::kernel {

struct ShareClaim {
    bool reads = false;
    bool writes = false;
    bool deniesRead = false;
    bool deniesWrite = false;
};

// The claim of an OpenFile style: access bits 0-1, sharing bits 4-6.
ShareClaim shareClaimOf(unsigned style);

// Tests the claim against the other opens of the file behind fd and, when nothing conflicts, makes it
// for fd. False on a sharing conflict. fd must be open for reading (the claims are read locks),
// and also for writing when the claim writes.
bool claimShare(int fd, const ShareClaim& claim);

// True when the file is open through OpenFile anywhere on the host (DOS refuses to delete it then).
bool fileIsInUse(const char* hostPath);

} // namespace mv::kernel

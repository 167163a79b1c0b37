/*
 * DiscCheck.h -- what makes a CD tree a disc that every Windows reads: names that Windows 3.1's
 * CD-ROM extension can read where Windows 3.1 looks, an AUTORUN.INF that starts setup on later
 * Windows, and a size that fits on a disc.
 */
#pragma once

#include <string>
#include <vector>

#include "Findings.h"

namespace mv::mvcheck {

// The bytes of a 74-minute CD (333,000 sectors of 2048 bytes), the disc every drive of the time reads.
inline constexpr unsigned long long DiscBytes = 681984000ULL;

// Whether a name is one Windows 3.1 reads from a CD: an ISO 9660 level 1 name of up to eight
// letters, digits or '_', and for a file a dot and up to three more. Case does not matter: the
// disc is written in capitals.
bool isLevel1Name(const std::string& name, bool directory);

// The DOS paths below root whose names Windows 3.1 cannot read, in the places it reads: the root's
// files, the directories on the way to each disk set that serves Windows 3.1 (as checkSetup gives
// them), and everything in those disk sets. The machine reads as Windows 3.1 meanwhile, so an image
// shows the names of its primary volume.
std::vector<std::string> namesWindows31CannotRead(const std::string& root, const std::vector<std::string>& diskSets);

// All three checks of the disc at root.
void checkDisc(const std::string& root, const std::vector<std::string>& windows31DiskSets, Findings& findings);

} // namespace mv::mvcheck

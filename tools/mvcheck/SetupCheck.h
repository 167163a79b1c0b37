/*
 * SetupCheck.h -- checking the CD's own mvsetup.ini the way setup reads it: every Windows version
 * it maps gets a disk set that serves it and is listed, the counts match their numbered keys, the
 * language directories exist, and every (language, disk set, operating system) that setup can
 * pick holds the menu program.
 */
#pragma once

#include <string>
#include <vector>

#include "Findings.h"

namespace mv::mvcheck {

// One menu that setup can start.
struct MenuSite {
    std::string windows;     // the Windows versions that lead here ("Windows 3.1 and Windows 95")
    std::string language;    // language directory ("" for a copy that is not a CD)
    std::string directory;   // the menu's directory, such as E:\enu\set1\Disk1\win95
};

// Checks root\mvsetup.ini (root is the CD's drive root, "E:\") and returns the menus setup can
// start whose program is there, each directory once. windows31DiskSets, when given, receives the
// disk set directories (E:\enu\set1) that setup picks on Windows 3.1 and that exist, whatever
// they hold.
std::vector<MenuSite> checkSetup(const std::string& root, Findings& findings,
                                 std::vector<std::string>* windows31DiskSets = nullptr);

} // namespace mv::mvcheck

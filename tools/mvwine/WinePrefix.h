/*
 * WinePrefix.h -- the Wine prefix of a machine: <machine folder>/wine, a 32-bit prefix made on the
 * first Windows program the machine hands to Wine and kept from then on (making one takes Wine half
 * a minute). Its drive letters are the machine's drives, each time a program starts, so that a
 * program under Wine finds C:, the CD and TEMP where the suite's programs do.
 *
 * Every Wine command runs with the prefix, no debug output, and neither the Mono and Gecko
 * installers nor the desktop menu entries that Wine would otherwise write into the user's desktop.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mv::mvwine {

class WinePrefix {
public:
    explicit WinePrefix(const std::filesystem::path& machineFolder);

    const std::filesystem::path& folder() const { return folder_; }

    // Makes the prefix unless a finished one is there (a half-made one is made again). False with
    // the reason in error when wineboot fails.
    bool ensureMade(std::string& error);
    // Points the drive letters at the machine's drives, with Wine's own folders of its drive C: linked
    // into the machine's C: where it lacks them; the letters the machine lacks keep Wine's
    // own (Z: for the whole host tree, which the trace file name uses).
    void linkDrives() const;

    // Runs a Wine command (wine, wineboot, ...) in the prefix until it ends: its exit status, or -1
    // when it could not start. quiet sends its output to /dev/null; extraEnv holds NAME=VALUE to set
    // and NAME alone to remove.
    int run(const std::vector<std::string>& words, bool quiet, const std::vector<std::string>& extraEnv = {}) const;

private:
    std::filesystem::path folder_;
};

// Wine's name of a drive letter in its dosdevices folder and its registry: "e:" for E.
std::string wineDriveName(char letter);

// The Windows name of a host path under Wine: Z: holds the whole host tree.
std::string windowsPathOfHost(const std::filesystem::path& host);

// Holds an exclusive lock on a file while it lives, so that two programs of one machine do not
// make its prefix or keep its registry in step at the same time.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

} // namespace mv::mvwine

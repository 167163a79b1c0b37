/*
 * MachineFormat.h -- the text forms of the machine's settings, shared by machine.ini and the
 * environment variables that carry a run's overrides to child processes:
 *   drive     TYPE[:DEVICE-TYPE]:HOST-PATH     ("cdrom:/srv/cd", "removable:7:drives/a")
 *   version   MAJOR.MINOR[+nt]                 ("3.95", "3.10+nt")
 * and the default machine that a missing or empty machine folder becomes.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "kernel/Machine.h"

namespace mv::kernel {

// Parses the value of a [Drives] entry for drive letter. Relative host paths are taken from base.
// A "none" drive gives a Drive with an empty host path (the drive does not exist). nullopt with a
// reason in error for anything else that does not parse.
std::optional<Drive> parseDriveSpec(char letter, const std::string& text, const std::filesystem::path& base,
                                    std::string& error);
// "cdrom:5:/abs/host/path", which parseDriveSpec reads back.
std::string formatDriveSpec(const Drive& drive);

// "3.95", "3.10+nt": what parseWindowsVersion reads back.
std::string formatWindowsVersion(const WindowsVersion& version);

// Writes a default machine into folder (which exists and is empty): machine.ini, drives/c with
// WINDOWS\WIN.INI, WINDOWS\SYSTEM and TEMP. False with a reason when the host refuses.
bool createDefaultMachine(const std::filesystem::path& folder, std::string& error);

// Reads folder/machine.ini into machine. False with a one-line reason when the file is broken.
struct MachineLoader {
    static bool load(const std::filesystem::path& folder, Machine& machine, std::string& error);
};

} // namespace mv::kernel

/*
 * Machine.h -- the PC the programs run on: a host folder with machine.ini and the folders of its
 * drives.
 *
 *   [Windows]     Version=3.95  NT=0  Directory=C:\WINDOWS
 *   [Drives]      C=fixed:drives/c   E=cdrom:/srv/cd   A=removable:7:drives/a   F=cdrom:/srv/disc.iso
 *   [Environment] TEMP=C:\TEMP
 *   [Display]     BitsPerPixel=24  Width=640  Height=480
 *   [Memory]      BaseKB=640  ExtendedKB=15360
 *   [Desktop]     Window1=ClassName,Caption
 *   [Programs]    AllowHostPrograms=0     ; 1: host programs on CDs and diskettes may run (ProgramStart.h)
 *
 * A run can override parts of it without touching the file (mvrun --cdrom, --windows, ...): the
 * overrides travel to every process of the run in the environment variables listed below, so the
 * programs that WinExec starts see the same machine.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mv::kernel {

enum class DriveKind { Removable, Fixed, Network, Cdrom };

struct Drive {
    char letter = 'C';            // upper case
    DriveKind kind = DriveKind::Fixed;
    int deviceType = 5;           // DOS device type: 5 fixed disk, 7 1.44 MB diskette, ...
    std::filesystem::path host;   // absolute host folder that holds the drive's root, or the disc image
    bool image = false;           // host is an ISO 9660 image file (CD-ROM drives only), read in place
};

struct WindowsVersion {
    int major = 3;
    int minor = 95;
    bool nt = false;
};

struct DesktopWindow {
    std::string className;
    std::string caption;
};

class Machine {
public:
    // Opens the machine folder. A missing or empty folder becomes a new default machine (C: with
    // WINDOWS\WIN.INI, the registration database and TEMP); a folder that holds something else than a
    // machine, or a broken machine.ini, is an error with a one-line reason.
    static std::optional<Machine> open(const std::filesystem::path& folder, std::string& error);

    // The machine of this process: MV_MACHINE, else the user's default machine
    // ($XDG_DATA_HOME/mvsuite/machine or ~/.local/share/mvsuite/machine), with the run's overrides.
    static Machine& current();
    // What current() opens on first use: the folder of MV_MACHINE (or the default machine) with the
    // overrides of MV_DRIVES and MV_WINDOWS applied.
    static std::optional<Machine> openFromEnvironment(std::string& error);
    // Makes another machine current (MvUseMachine and tests).
    static void setCurrent(Machine machine);

    const std::filesystem::path& folder() const { return folder_; }
    const Drive* drive(char letter) const;   // any case; null for a drive the machine lacks
    const std::vector<Drive>& drives() const { return drives_; }
    WindowsVersion windowsVersion() const { return version_; }
    const std::string& windowsDirectory() const { return windowsDirectory_; }   // DOS path
    const std::vector<std::pair<std::string, std::string>>& environment() const { return environment_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    unsigned baseMemoryKB() const { return baseKB_; }
    unsigned extendedMemoryKB() const { return extendedKB_; }
    const std::vector<DesktopWindow>& desktopWindows() const { return desktop_; }
    // Whether host programs on outside media may run, by machine.ini or by the run.
    bool hostProgramsAllowed() const { return hostProgramsAllowed_ || hostProgramsAllowedForRun_; }

    // Overrides of this run (they do not change machine.ini).
    void mountDrive(Drive drive);
    void setWindowsVersion(WindowsVersion version);
    void allowHostProgramsForRun() { hostProgramsAllowedForRun_ = true; }

    // The environment variables that carry this machine and its overrides to a child process:
    // MV_MACHINE (the folder), MV_DRIVES (mounted drives, "E=cdrom:5:/host/path;A=..."), MV_WINDOWS
    // ("3.95" or "3.10+nt"), MV_HOST_PROGRAMS ("allow" when the run allows host programs).
    std::vector<std::pair<std::string, std::string>> exportForChild() const;

private:
    friend struct MachineLoader;   // reads machine.ini into the fields below (MachineIni.cpp)

    std::filesystem::path folder_;
    std::vector<Drive> drives_;
    std::vector<Drive> mounted_;
    WindowsVersion version_;
    std::string windowsDirectory_ = "C:\\WINDOWS";
    std::vector<std::pair<std::string, std::string>> environment_;
    int bitsPerPixel_ = 24;
    int screenWidth_ = 640;
    int screenHeight_ = 480;
    unsigned baseKB_ = 640;
    unsigned extendedKB_ = 15360;
    std::vector<DesktopWindow> desktop_;
    std::optional<WindowsVersion> versionOverride_;
    bool hostProgramsAllowed_ = false;
    bool hostProgramsAllowedForRun_ = false;
};

// Parses "3.95", "3.10+nt", "4.0" and the short names "31", "95", "nt4"; nullopt for anything else.
std::optional<WindowsVersion> parseWindowsVersion(const std::string& text);

} // namespace mv::kernel

/*
 * Directories.cpp -- the current drive of the process and the current directory of each drive, and
 * how they travel to a child process (MV_CWD "E:\ENU\SET1", MV_DIRS "C=\WINDOWS;E=\ENU\SET1").
 *
 * Directories are kept in full form below the drive's root and in upper case, as DOS keeps them;
 * a directory is only made current when it exists on the host.
 */
#include <cstdlib>
#include <map>

#include "core/AsciiText.h"
#include "kernel/DosPath.h"
#include "kernel/DriveFiles.h"
#include "kernel/Process.h"

namespace mv::kernel {

namespace {

struct Directories {
    char drive = 'C';
    std::map<char, std::string> perDrive;   // drives without an entry are at their root
};

Directories& state()
{
    static Directories directories;
    return directories;
}

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

char currentDrive() { return state().drive; }

bool setCurrentDrive(char letter)
{
    const Drive* drive = Machine::current().drive(letter);
    if (!drive)
        return false;
    state().drive = drive->letter;
    return true;
}

std::string currentDirectory(char letter)
{
    auto& dirs = state().perDrive;
    auto it = dirs.find(core::asciiUpper(letter));
    return it == dirs.end() ? "\\" : it->second;
}

bool setCurrentDirectory(char letter, const std::string& directory)
{
    char upper = core::asciiUpper(letter);
    std::string path = std::string{upper, ':'} + directory;
    auto resolved = resolveDosPath(path);
    if (!resolved || resolved->name.drive != upper || !isDirectoryPath(*resolved))
        return false;
    std::string text = core::asciiUpper(resolved->name.text().substr(2));
    auto& dirs = state().perDrive;
    if (text == "\\")
        dirs.erase(upper);
    else
        dirs[upper] = text;
    return true;
}

std::vector<std::pair<std::string, std::string>> exportDirectoriesForChild()
{
    std::string dirs;
    for (const auto& [letter, directory] : state().perDrive) {
        if (!dirs.empty())
            dirs += ';';
        dirs += std::string{letter, '='} + directory;
    }
    char drive = currentDrive();
    return {{"MV_CWD", std::string{drive, ':'} + currentDirectory(drive)}, {"MV_DIRS", dirs}};
}

void resetDirectories()
{
    auto& s = state();
    s.perDrive.clear();
    const Machine& machine = Machine::current();
    // C: when the machine has it, else its first drive.
    s.drive = machine.drive('C') || machine.drives().empty() ? 'C' : machine.drives().front().letter;
}

void importDirectories()
{
    resetDirectories();
    std::string dirs = environmentValue("MV_DIRS");
    size_t start = 0;
    while (start < dirs.size()) {
        size_t end = dirs.find(';', start);
        std::string entry = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? dirs.size() : end + 1;
        if (entry.size() >= 3 && entry[1] == '=')
            setCurrentDirectory(entry[0], entry.substr(2));
    }
    std::string cwd = environmentValue("MV_CWD");
    if (cwd.size() >= 3 && cwd[1] == ':' && setCurrentDrive(cwd[0]))
        setCurrentDirectory(cwd[0], cwd.substr(2));
}

} // namespace mv::kernel

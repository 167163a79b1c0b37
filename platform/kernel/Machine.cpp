/*
 * Machine.cpp -- opening a machine folder, the machine of this process, and the overrides of a run.
 *
 * The current machine lives in one object for the whole process, so references that callers hold
 * stay valid when MvUseMachine or a test switches machines.
 */
#include "kernel/Machine.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/AsciiText.h"
#include "kernel/MachineFormat.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

// The value of MV_HOST_PROGRAMS by which a run allows host programs on outside media.
constexpr const char* kAllowHostPrograms = "allow";

// Empty until current() or setCurrent() fills it. Being a local static, it is constructed on the
// first call, whichever caller comes first.
std::optional<Machine>& currentSlot()
{
    static std::optional<Machine> machine;
    return machine;
}

// Unset and empty read the same, which lets exportForChild pass an empty value to mean "no
// override".
std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $XDG_DATA_HOME/mvsuite/machine, or ~/.local/share/mvsuite/machine. XDG says a relative
// XDG_DATA_HOME is to be ignored.
fs::path defaultMachineFolder()
{
    std::string data = environmentValue("XDG_DATA_HOME");
    if (!data.empty() && fs::path(data).is_absolute())
        return fs::path(data) / "mvsuite" / "machine";
    std::string home = environmentValue("HOME");
    // Without HOME the account's entry in the password database decides, and /tmp is the last
    // resort, so the result is never a relative path made from an empty home.
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
            home = user->pw_dir;
    }
    if (home.empty())
        home = "/tmp";
    return fs::path(home) / ".local" / "share" / "mvsuite" / "machine";
}

// MV_DRIVES: "E=cdrom:5:/host/path;A=removable:7:/other". A ';' only ends an entry when a drive
// letter and '=' follow, so host paths may hold semicolons.
void applyDriveOverrides(Machine& machine, const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (true) {
            end = text.find(';', end);
            // In "E=cdrom:5:/a;b;A=removable:7:/c" the first ';' is followed by "b;" and stays in
            // the path; the second is followed by "A=" and ends the entry.
            if (end == std::string::npos || (end + 2 < text.size() && std::isalpha(static_cast<unsigned char>(text[end + 1])) &&
                                             text[end + 2] == '='))
                break;
            ++end;
        }
        std::string entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (entry.size() < 3 || entry[1] != '=')
            continue;
        std::string error;
        // A spec that does not parse is reported and the remaining entries still apply; one that
        // parses without a host path is skipped silently.
        if (auto drive = parseDriveSpec(entry[0], entry.substr(2), machine.folder(), error); drive && !drive->host.empty())
            machine.mountDrive(*drive);
        else if (!drive)
            std::fprintf(stderr, "mv: MV_DRIVES: %s\n", error.c_str());
    }
}

// An iterator that failed to open also equals the end iterator, so ec is tested after the
// comparison: a folder that cannot be read counts as not empty.
bool isEmptyFolder(const fs::path& folder)
{
    std::error_code ec;
    return fs::directory_iterator(folder, ec) == fs::directory_iterator() && !ec;
}

} // namespace

// A missing folder is created, an empty one gets the default machine, and both are then loaded
// like an existing machine. A folder with other contents is refused, so default files are never
// mixed into it.
std::optional<Machine> Machine::open(const fs::path& given, std::string& error)
{
    std::error_code ec;
    fs::path folder = fs::absolute(given, ec).lexically_normal();
    if (ec || given.empty()) {
        error = "no machine folder given";
        return std::nullopt;
    }
    // Normalizing keeps a trailing slash as an empty file name: "/m/box/" becomes "/m/box" here,
    // while "/" has no relative part and stays as it is.
    if (folder.has_relative_path() && folder.filename().empty())
        folder = folder.parent_path();

    fs::file_status status = fs::status(folder, ec);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot make machine folder " + folder.string() + ": " + ec.message();
            return std::nullopt;
        }
    } else if (status.type() != fs::file_type::directory) {
        error = folder.string() + " is not a folder";
        return std::nullopt;
    }

    if (!fs::exists(folder / "machine.ini", ec)) {
        if (!isEmptyFolder(folder)) {
            error = folder.string() + " holds files but no machine.ini: not a machine folder";
            return std::nullopt;
        }
        if (!createDefaultMachine(folder, error))
            return std::nullopt;
    }

    Machine machine;
    if (!MachineLoader::load(folder, machine, error))
        return std::nullopt;
    return machine;
}

// The overrides go on after the machine is loaded, so they win over its stored settings. Only a
// machine that cannot be opened fails the call; a bad drive or version is reported on stderr and
// the run goes on without it.
std::optional<Machine> Machine::openFromEnvironment(std::string& error)
{
    std::string folder = environmentValue("MV_MACHINE");
    fs::path path = folder.empty() ? defaultMachineFolder() : fs::path(folder);
    auto machine = open(path, error);
    if (!machine) {
        error = path.string() + ": " + error;
        return std::nullopt;
    }
    applyDriveOverrides(*machine, environmentValue("MV_DRIVES"));
    if (std::string text = environmentValue("MV_WINDOWS"); !text.empty()) {
        if (auto version = parseWindowsVersion(text))
            machine->setWindowsVersion(*version);
        else
            std::fprintf(stderr, "mv: MV_WINDOWS: '%s' is not a Windows version\n", text.c_str());
    }
    if (environmentValue("MV_HOST_PROGRAMS") == kAllowHostPrograms)
        machine->allowHostProgramsForRun();
    return machine;
}

// The first call opens the machine from the environment, unless setCurrent() has already supplied
// one; later calls return the same object without reading the environment again.
Machine& Machine::current()
{
    auto& slot = currentSlot();
    if (slot)
        return *slot;
    std::string error;
    auto machine = openFromEnvironment(error);
    if (!machine) {
        // Without its machine a program cannot find a single file; say why and stop.
        std::fprintf(stderr, "mv: machine %s\n", error.c_str());
        std::exit(1);
    }
    slot = std::move(*machine);
    return *slot;
}

void Machine::setCurrent(Machine machine)
{
    auto& slot = currentSlot();
    if (slot)
        *slot = std::move(machine);
    else
        slot = std::move(machine);
}

// The pointer leads into drives_, which mountDrive() erases from, appends to and sorts, so do not
// hold it across a mount. Null means no drive has that letter.
const Drive* Machine::drive(char letter) const
{
    char upper = core::asciiUpper(letter);
    for (const auto& d : drives_)
        if (d.letter == upper)
            return &d;
    return nullptr;
}

// Replaces any drive of the same letter, so mounting 'e' over an existing E leaves one E. drives_
// is kept sorted by letter, while mounted_ keeps the mounts in order, for exportForChild to hand
// on. The letter is raised first because both erasures compare it.
void Machine::mountDrive(Drive drive)
{
    drive.letter = core::asciiUpper(drive.letter);
    std::erase_if(drives_, [&](const Drive& d) { return d.letter == drive.letter; });
    std::erase_if(mounted_, [&](const Drive& d) { return d.letter == drive.letter; });
    drives_.push_back(drive);
    mounted_.push_back(drive);
    std::sort(drives_.begin(), drives_.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

// The second copy marks the version as set for this run; exportForChild passes on that one, and an
// empty value when there is none.
void Machine::setWindowsVersion(WindowsVersion version)
{
    version_ = version;
    versionOverride_ = version;
}

// The counterpart of openFromEnvironment: a child given these variables opens the same folder and
// applies the same overrides. All four names are always listed, even with empty values, so that
// setting them replaces whatever the child would otherwise inherit.
std::vector<std::pair<std::string, std::string>> Machine::exportForChild() const
{
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("MV_MACHINE", folder_.string());
    std::string drives;
    for (const auto& d : mounted_) {
        if (!drives.empty())
            drives += ';';
        drives += std::string(1, d.letter) + "=" + formatDriveSpec(d);
    }
    out.emplace_back("MV_DRIVES", drives);
    out.emplace_back("MV_WINDOWS", versionOverride_ ? formatWindowsVersion(*versionOverride_) : "");
    out.emplace_back("MV_HOST_PROGRAMS", hostProgramsAllowedForRun_ ? kAllowHostPrograms : "");
    return out;
}

} // namespace mv::kernel

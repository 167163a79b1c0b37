/*
 * ScratchMachine.cpp -- see ScratchMachine.h. The drive is mounted as a run override (as mvrun
 * --cdrom does), so machine.ini stays the default one.
 */
#include "ScratchMachine.h"

#include <cstdlib>

#include <mvplatform.h>

#include "kernel/ImageDrives.h"
#include "kernel/Machine.h"
#include "kernel/MachineFormat.h"

namespace mv::mvpack {

namespace fs = std::filesystem;

ScratchMachine::~ScratchMachine()
{
    if (folder_.empty())
        return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool ScratchMachine::open(const fs::path& hostFolder, char letter, std::string& error)
{
    std::error_code ec;
    fs::path root = fs::absolute(hostFolder, ec);
    if (ec || !(fs::is_directory(root, ec) || fs::is_regular_file(root, ec))) {
        error = hostFolder.string() + " is neither a folder nor a disc image";
        return false;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "mvauthor-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary machine folder";
        return false;
    }
    folder_ = pattern;
    // MvUseMachine wants a missing or empty folder for a new machine: use one below the temporary one.
    fs::path machineFolder = folder_ / "machine";
    if (!MvUseMachine(machineFolder.c_str())) {
        error = std::string("cannot make a machine: ") + MvLastError();
        return false;
    }
    auto drive = kernel::parseDriveSpec(letter, "cdrom:" + root.lexically_normal().string(), machineFolder, error);
    if (!drive)
        return false;
    kernel::Machine::current().mountDrive(*drive);
    if (drive->image && !kernel::discImageOf(*drive, &error))
        return false;
    return true;
}

} // namespace mv::mvpack

/*
 * MenuStart.cpp -- see MenuStart.h.
 */
#include "MenuStart.h"

#include <mvcommon.h>

#include "CdFiles.h"
#include "mirabe.h"

namespace mv::mvcheck {

// Seeds the menu's globals and string variables in start-up order: old variables are deleted
// before the three writes, and variable 0 gets the path as cut to menuDirectory's size.
void startMenuAt(const std::string& directory)
{
    lstrcpyn(menuDirectory, directory.c_str(), sizeof menuDirectory);
    lstrcpyn(menuIniPath, joinDos(directory, "mirabe.ini").c_str(), sizeof menuIniPath);
    DeleteStringVarFile();
    WriteStringVar("usb", "false");
    WriteStringVar("pnp", "false");
    WriteStringVar("0", menuDirectory);
    ReadInstallState();
}

} // namespace mv::mvcheck

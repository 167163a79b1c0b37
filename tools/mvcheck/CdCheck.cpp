/*
 * CdCheck.cpp -- see CdCheck.h.
 */
#include "CdCheck.h"

#include "DiscCheck.h"
#include "MenuCheck.h"
#include "ScratchMachine.h"
#include "SetupCheck.h"

namespace mv::mvcheck {

using mv::mvpack::ScratchMachine;

// Runs checkSetup first because it yields both the menus for checkMenu and the Windows 3.1 disk
// sets for checkDisc; faults on the CD go into findings, and false means only that the machine did
// not open.
bool checkCd(const std::filesystem::path& hostRoot, Findings& findings, std::string& error)
{
    ScratchMachine machine;
    if (!machine.open(hostRoot, 'E', error))
        return false;
    std::vector<std::string> windows31DiskSets;
    for (const MenuSite& site : checkSetup("E:\\", findings, &windows31DiskSets))
        checkMenu(site, findings);
    checkDisc("E:\\", windows31DiskSets, findings);
    return true;
}

} // namespace mv::mvcheck

/*
 * CdCheck.cpp -- see CdCheck.h.
 */
#include "CdCheck.h"

#include "MenuCheck.h"
#include "ScratchMachine.h"
#include "SetupCheck.h"

namespace mv::mvcheck {

using mvpack::ScratchMachine;

bool checkCd(const std::filesystem::path& hostRoot, Findings& findings, std::string& error)
{
    ScratchMachine machine;
    if (!machine.open(hostRoot, 'E', error))
        return false;
    for (const MenuSite& site : checkSetup("E:\\", findings))
        checkMenu(site, findings);
    return true;
}

} // namespace mv::mvcheck

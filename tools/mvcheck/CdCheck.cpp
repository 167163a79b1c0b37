/*
 * CdCheck.cpp -- see CdCheck.h.
 */
#include "CdCheck.h"

#include "DiscCheck.h"
#include "MenuCheck.h"
#include "ScratchMachine.h"
#include "SetupCheck.h"

namespace mv::authoring {

bool checkCd(const std::filesystem::path& hostRoot, Findings& findings, std::string& error)
{
    ScratchMachine machine;
    if (!machine.open(hostRoot, 'E', error))
        return false;
    std::vector<MenuSite> sites = checkSetup("E:\\", findings);
    for (const MenuSite& site : sites)
        checkMenu(site, findings);
    checkDisc("E:\\", sites, findings);
    return true;
}

} // namespace mv::authoring

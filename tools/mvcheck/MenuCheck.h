/*
 * MenuCheck.h -- checking one menu directory as the menu would read it at start-up from the CD:
 * its mirabe.ini, the disk set's mvsetup.ini that gives its language, the slots it shows or keeps
 * hidden with what their Exec and Shell values name after macro expansion, the loader starts among
 * them, the pictures of [BMPS], and the alternative shell.
 */
#pragma once

#include "Findings.h"
#include "SetupCheck.h"

namespace mv::mvcheck {

void checkMenu(const MenuSite& site, Findings& findings);

} // namespace mv::mvcheck

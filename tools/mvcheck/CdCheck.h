/*
 * CdCheck.h -- the whole check of a CD tree or disc image: it is mounted as drive E: of a throw-away
 * machine, then setup's settings, every menu setup can start and every loader start of those menus
 * are checked as the programs would read them, and the disc itself (names, AUTORUN.INF, size).
 */
#pragma once

#include <filesystem>
#include <string>

#include "Findings.h"

namespace mv::mvcheck {

// False with a one-line reason when the tree cannot be mounted (no folder or readable image, no machine).
bool checkCd(const std::filesystem::path& hostRoot, Findings& findings, std::string& error);

} // namespace mv::mvcheck

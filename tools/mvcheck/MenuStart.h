/*
 * MenuStart.h -- the state a fresh start of the menu has before it reads its slots, made with the
 * menu's own code: its directory and settings path, the string variables its start-up writes
 * first, then ReadInstallState with the disk-set directory, install root, language and install
 * state of the current machine.
 */
#pragma once

#include <string>

namespace mv::mvcheck {

// directory: the menu's DOS directory (E:\enu\set1\Disk1\win95), holding mirabe.ini.
void startMenuAt(const std::string& directory);

} // namespace mv::mvcheck

/*
 * LoaderCheck.h -- checking one start of the loader as a menu slot names it: the command tail read
 * by the loader's switch rules (the last h switch names the section, v switches set variables),
 * the manifest beside the loader, every entry's source on the CD, compressed sources that expand,
 * and the exec or shell target put there by an entry.
 */
#pragma once

#include <string>

#include "Findings.h"

namespace mv::mvcheck {

// Whether a program path names the loader (kodalo.exe, or kodalo, in any case).
bool isLoaderProgram(const std::string& program);

// program: the loader's DOS path as the command names it; tail: the command after it; what: where
// the command stands ("[Slot0] Exec"), and menuIni the file it stands in, for the findings. The
// string variables must be those the menu has set; the loader's own are added to them.
void checkLoaderCall(const std::string& menuIni, const std::string& what, const std::string& program,
                     const std::string& tail, Findings& findings);

} // namespace mv::mvcheck

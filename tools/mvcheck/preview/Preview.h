/*
 * Preview.h -- the author's preview of a CD (mvcheck --preview OUT CD): every case of the case
 * matrix run by setup on a fresh machine, every menu reached driven through its buttons with the
 * product not installed and installed, and the picture report written into OUT. Progress goes to
 * stderr; the checker's findings and one summary line to stdout.
 */
#pragma once

#include <filesystem>
#include <string>

namespace mv::mvcheck {

// Exit status: 0 when no case ended in a fault and the checks found no error, 1 otherwise, 2 for a
// mistake of the user (a CD that is no folder, an OUT that holds other files), said in error.
int runPreview(const std::filesystem::path& out, const std::filesystem::path& cd, std::string& error);

} // namespace mv::mvcheck

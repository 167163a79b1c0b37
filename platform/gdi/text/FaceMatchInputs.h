/*
 * FaceMatchInputs.h -- everything besides the request that fontconfig's choice of a face, and so
 * matchFace's answer, depends on.
 *
 * That is the context of the process (the environment variables fontconfig reads, the program
 * name its rules may test, the locale, the user, fontconfig's version and the build of our own
 * matching code) and the host paths fontconfig read or would read: its configuration files and
 * folders, the files their <include>s name that were not there, the font folders, its cache
 * folders and its library. Answers kept from an earlier run hold while all of these are as they
 * were.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::gdi::text {

struct MatchContext {
    std::string host;    // environment, program name, locale, user and fontconfig's version
    std::string build;   // the build of this code, which turns fontconfig's match into a choice
};

// nullopt when the context cannot be told for certain: a fontconfig other than the one this code
// was built and checked against, or a build without a build id.
std::optional<MatchContext> matchContext();

// The paths fontconfig's answers depend on, once fontconfig is initialised; nullopt when some
// cannot be told (a configuration file that cannot be read, or that hides its includes).
std::optional<std::vector<std::string>> fontconfigInputs();

// The file of the shared object of the process whose file name starts with namePart; nullopt when
// none is loaded (a library linked into the program is part of its build).
std::optional<std::string> sharedObjectFile(std::string_view namePart);

} // namespace mv::gdi::text

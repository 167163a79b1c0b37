/*
 * DosPath.h -- DOS paths on the machine's drives: the full form of a DOS path and the host path
 * behind it, and back.
 *
 * A DOS path is "X:\DIR\FILE", "X:REL", "\DIR" or "REL"; a path without a drive takes the current
 * drive, a path without a leading backslash starts at the current directory of its drive. "." and
 * ".." are resolved by name, and ".." at a drive's root stays at the root, so a path never leaves
 * its drive. Only the backslash separates: a '/' (or a ':' after the drive) cannot be part of a DOS
 * name, and such a path is invalid.
 *
 * On the host every existing component is looked up without regard to case, so a CD written as
 * MIRABE.INI answers to mirabe.ini; components that do not exist yet keep the caller's spelling.
 * Symbolic links on a drive are followed only while they lead to a place on the same drive.
 *
 * On an image drive the names are looked up in the disc's tree; the host path is then the image
 * file followed by the disc's names, a path that exists nowhere on the host, so that a host call
 * made on it by mistake fails instead of reaching some other file. DriveFiles.h answers for both
 * kinds of drive.
 */
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/DiscImage.h"
#include "kernel/Machine.h"

namespace mv::kernel {

enum class PathStatus {
    Ok,
    BadName,    // not a DOS path: empty, '/', ':' inside, control characters
    NoDrive,    // the drive letter names no drive of the machine
    Escapes,    // a symbolic link on the drive leads off the drive, or dangles
    NoDisc,     // the drive's disc image cannot be read
};

// A path in full form: drive letter (upper case) and the components below the root.
struct DosName {
    char drive = 'C';
    std::vector<std::string> parts;
    // "X:\PART\PART", or "X:\" for the root.
    std::string text() const;
};

// The full form of a DOS path, against the current drive and directories. nullopt for BadName.
std::optional<DosName> fullDosName(std::string_view path);

struct ResolvedPath {
    DosName name;
    // The absolute host path, as text: a lookup makes many, and an fs::path takes itself apart into
    // components at once, which cost more than the lookup's own work.
    std::string host;
    const Drive* drive = nullptr;
    size_t missing = 0;           // trailing components of name that do not exist on the host
    // Image drives: the disc, and its deepest entry that exists (the file itself when missing is 0).
    const DiscImage* image = nullptr;
    const DiscEntry* entry = nullptr;
    // What the lookup saw of the host entry, links followed; none for a root, a missing name or a
    // dangling link. Callers take it instead of asking the host again.
    std::optional<struct stat> status;
    // The file at the end was named by a kept listing as a plain file and not asked for (see
    // LastStep::OpensToRead): status is none, and the caller's open says what is there.
    bool fileUnasked = false;
};

// What the caller does with the host path of the last component right after the lookup: a call
// that walks the same way tells it what the lookup would otherwise ask the host for first.
enum class LastStep {
    Nothing,       // every answer of the lookup is the host's
    // An entry is made there (an exclusive creation, a rename to it). A miss among kept folders is
    // not confirmed with the host: the caller's own call walks the same folders, and fails wherever
    // the confirmation would have found the way closed and the miss longer.
    Creates,
    // The file is opened for reading with O_NOFOLLOW and judged by its descriptor. A name a kept
    // listing read as a plain file is not asked for (fileUnasked); where that open fails, the
    // caller looks again with LastStep::Nothing, so that every failure is the host's answer.
    OpensToRead,
};

std::optional<ResolvedPath> resolveDosPath(std::string_view path, PathStatus* status = nullptr,
                                           LastStep next = LastStep::Nothing);

// Whether the host path lies in root or below it (both absolute and normal).
bool liesWithin(const std::filesystem::path& path, const std::filesystem::path& root);

// The DOS path of a host path that lies on one of the machine's drives ("X:\..."); nullopt otherwise.
std::optional<std::string> dosPathOfHost(const std::filesystem::path& host);

} // namespace mv::kernel

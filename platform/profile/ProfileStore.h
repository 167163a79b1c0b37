/*
 * ProfileStore.h -- where profile files live on the host, and how they are read and written safely.
 *
 * Reads come from a cache of parsed files keyed by host path and checked against the file's identity
 * (device, inode, size, modification time in nanoseconds), so an unchanged file is parsed once.
 * Writes take an exclusive lock on the folder of the profile file, re-read the current file under
 * the lock, and replace it by renaming a complete new file over it: a reader never sees half a
 * file, two processes writing different keys at once both keep their keys, and the folder shows no
 * lock or temporary files to the programs.
 */
#pragma once

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "profile/ProfileDocument.h"

namespace mv::profile {

// Host path of a profile file named by a DOS path; a bare file name (no drive, no backslash) lies in
// the Windows directory. False when the path maps to no host path. With `seen`, also what the
// lookup saw of the file (none when it is missing), so that reading it needs no second look.
bool profileHostPath(const char* dosName, std::string& hostPath, std::optional<struct stat>* seen = nullptr);
// True when the file a profile function names lies on a CD-ROM drive, where nothing is written.
bool profileOnReadOnlyMedium(const char* dosName);

// The parsed file; an empty document when it is missing or cannot be read. `seen`: the file's status
// as a lookup just saw it, taken instead of asking the host again.
std::shared_ptr<const ProfileDocument> loadProfile(const std::string& hostPath, const struct stat* seen = nullptr);
// The bytes of the file as they are now, empty when it is missing; false when it exists and cannot
// be read (a writer must not replace it then).
bool readProfileBytes(const std::string& hostPath, std::string& bytes);

// A change of a file's text (ProfileEdits.h): true with the new text in changed when it changes.
using ProfileEdit = std::function<bool(std::string_view text, std::string& changed)>;
// Applies edit to the current file under the lock and writes the result when edit reports a change.
// A missing file is created only when create is set (deleting from a missing file changes nothing).
// False when the file cannot be written.
bool updateProfile(const std::string& hostPath, bool create, const ProfileEdit& edit);

// Forgets the cached parse of one file, or of every file.
void forgetProfile(const std::string& hostPath);
void flushProfileCache();

} // namespace mv::profile

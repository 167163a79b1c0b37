/*
 * FileStatus.cpp -- the DOS services on paths: file status and attributes, making and removing
 * directories, deleting and renaming files, and buffered streams.
 *
 * Of the DOS attributes only read-only has a host counterpart (the write permission bits); hidden,
 * system and archive are accepted and forgotten. Directories never get the read-only attribute: on
 * the host it would keep files from being made in them, which DOS does not do. Nothing on a CD-ROM
 * drive can be changed: attributes, new and removed directories, deletions, renames and streams
 * opened for writing all fail there. Files and directories on a disc image answer from the disc's tree.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "core/AsciiText.h"
#include "kernel/DosTime.h"
#include "kernel/DriveFiles.h"
#include "kernel/HostFile.h"
#include "kernel/Process.h"
#include "kernel/ShareModes.h"

using namespace mv::kernel;

namespace {

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t DirectoryMode = 0777;   // reduced by the umask

// An existing file or directory and what it is; nullopt for wildcards and anything unresolved.
std::optional<ResolvedPath> existing(LPCSTR path, PathFacts& facts)
{
    if (!path || hasWildcard(path))
        return std::nullopt;
    auto resolved = resolveDosPath(path);
    auto found = resolved ? pathFacts(*resolved) : std::nullopt;
    if (!found)
        return std::nullopt;
    facts = *found;
    return resolved;
}

bool isCurrentDirectory(const ResolvedPath& path)
{
    std::string dos = path.name.text();
    std::string current = std::string{path.name.drive, ':'} + currentDirectory(path.name.drive);
    return mv::core::equalsNoCase(dos, current);
}

} // namespace

BOOL WINAPI DosGetFileStatus(LPCSTR lpPath, DOSFILESTATUS* lpStatus)
{
    PathFacts facts;
    if (!existing(lpPath, facts))
        return FALSE;
    if (lpStatus) {
        DOSFILESTATUS status{};
        if (facts.directory) {
            status.attributes = DOS_ATTR_DIRECTORY;
        } else {
            status.attributes = DOS_ATTR_ARCHIVE | (facts.readOnly ? DOS_ATTR_READONLY : 0);
            status.size = facts.size > 0xFFFFFFFFULL ? 0xFFFFFFFFu : static_cast<DWORD>(facts.size);
        }
        DosStamp stamp = dosStampOf(facts.modified);
        status.date = stamp.date;
        status.time = stamp.time;
        *lpStatus = status;
    }
    return TRUE;
}

BOOL WINAPI DosSetFileAttributes(LPCSTR lpPath, WORD wAttributes)
{
    PathFacts facts;
    auto path = existing(lpPath, facts);
    struct stat st {};
    if (!path || onReadOnlyMedium(*path) || stat(path->host.c_str(), &st) != 0)
        return FALSE;
    if (facts.directory)
        return TRUE;
    mode_t mode = st.st_mode & 07777;
    mode = (wAttributes & DOS_ATTR_READONLY) ? (mode & ~WriteBits) : (mode | S_IWUSR);
    return mode == (st.st_mode & 07777) || chmod(path->host.c_str(), mode) == 0;
}

BOOL WINAPI DosMakeDirectory(LPCSTR lpPath)
{
    if (!lpPath || hasWildcard(lpPath))
        return FALSE;
    auto path = resolveDosPath(lpPath);
    // One level only: the parent must exist and the directory must not.
    if (!path || path->missing != 1 || onReadOnlyMedium(*path))
        return FALSE;
    return mkdir(path->host.c_str(), DirectoryMode) == 0;
}

BOOL WINAPI DosRemoveDirectory(LPCSTR lpPath)
{
    PathFacts facts;
    auto path = existing(lpPath, facts);
    // DOS refuses to remove a drive's root and the current directory.
    if (!path || onReadOnlyMedium(*path) || !facts.directory || path->name.parts.empty() ||
        isCurrentDirectory(*path))
        return FALSE;
    return rmdir(path->host.c_str()) == 0;
}

BOOL WINAPI DosDeleteFile(LPCSTR lpPath)
{
    PathFacts facts;
    auto path = existing(lpPath, facts);
    if (!path || onReadOnlyMedium(*path) || facts.directory || facts.readOnly ||
        fileIsInUse(path->host.c_str()))
        return FALSE;
    return unlink(path->host.c_str()) == 0;
}

BOOL WINAPI DosRenameFile(LPCSTR lpOldPath, LPCSTR lpNewPath)
{
    PathFacts facts;
    auto from = existing(lpOldPath, facts);
    // The mode is the one the lookup saw a moment ago.
    if (!from || facts.directory || onReadOnlyMedium(*from) || !from->status || fileIsInUse(from->host.c_str()))
        return FALSE;
    const struct stat& st = *from->status;
    if (!lpNewPath || hasWildcard(lpNewPath))
        return FALSE;
    // The new name must be free, in a directory that exists, on the same drive.
    auto to = resolveDosPath(lpNewPath, nullptr, LastStep::Creates);
    if (!to || to->missing != 1 || to->drive != from->drive)
        return FALSE;
    if (::renameat2(AT_FDCWD, from->host.c_str(), AT_FDCWD, to->host.c_str(), RENAME_NOREPLACE) != 0)
        return FALSE;
    // Whether a file can be started follows its DOS name, as it does for a file created new.
    mode_t programBits = newFileMode(to->host) & (S_IXUSR | S_IXGRP | S_IXOTH);
    mode_t readable = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    mode_t wanted = (st.st_mode & 07777) | (programBits & (readable >> 2));
    if (wanted != (st.st_mode & 07777))
        chmod(to->host.c_str(), wanted);
    return TRUE;
}

FILE* WINAPI DosOpenStream(LPCSTR lpPath, const char* lpMode)
{
    if (!lpPath || !lpMode || hasWildcard(lpPath))
        return nullptr;
    auto path = resolveDosPath(lpPath);
    if (!path || path->name.parts.empty())
        return nullptr;
    bool writes = std::strpbrk(lpMode, "wa+") != nullptr;
    if (writes && onReadOnlyMedium(*path))
        return nullptr;
    auto facts = pathFacts(*path);
    if (facts && (facts->directory || (writes && facts->readOnly)))
        return nullptr;
    if (path->image)
        return facts && lpMode[0] == 'r' ? openDiscStream(*path->image, *path->entry) : nullptr;
    // fopen's mode as open() flags, so that a new file gets the permissions of its kind (a program
    // file is created executable); close-on-exec, so programs started later do not inherit it, and
    // only a regular file, so a pipe on a CD fails at once instead of blocking.
    bool update = std::strchr(lpMode, '+') != nullptr;
    int flags = (update ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    if (lpMode[0] == 'w')
        flags |= O_CREAT | O_TRUNC | (std::strchr(lpMode, 'x') ? O_EXCL : 0);
    else if (lpMode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    else if (lpMode[0] != 'r')
        return nullptr;
    int fd = openRegularFile(path->host.c_str(), flags, newFileMode(path->host));
    if (fd < 0)
        return nullptr;
    std::string streamMode = lpMode;
    std::erase(streamMode, 'x');   // the descriptor is already exclusive; fdopen has no use for it
    FILE* stream = ::fdopen(fd, streamMode.c_str());
    if (!stream)
        ::close(fd);
    return stream;
}

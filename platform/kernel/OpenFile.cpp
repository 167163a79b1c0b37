/*
 * OpenFile.cpp -- OpenFile with its modes, and _lopen and _lcreat on top of it.
 *
 * OFSTRUCT.szPathName receives the full DOS path in upper case; a path that does not fit its 128
 * bytes fails with "path not found" rather than being cut into a name of some other file.
 * nErrCode holds the DOS error of a failure: 2 file not found, 3 path not found, 5 access denied,
 * 32 sharing violation. On a CD-ROM drive only reading works: every create, delete and open for
 * writing fails with access denied. Only regular files open: a named pipe or a device fails as a
 * missing file would.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include <windows.h>

#include "core/AsciiText.h"
#include "kernel/DosPath.h"
#include "kernel/DriveFiles.h"
#include "kernel/FileTable.h"
#include "kernel/HostFile.h"
#include "kernel/ShareModes.h"

namespace mv::kernel {

namespace {

constexpr unsigned AccessBits = 0x0003;
constexpr unsigned ShareBits = 0x0070;

HFILE fail(OFSTRUCT& of, int error)
{
    of.nErrCode = static_cast<WORD>(error);
    return HFILE_ERROR;
}

// How an open treats a file that is not there yet, or is.
enum class Creation { None, Create, CreateNew };

// Opens the host file for the access of style, tests its sharing and registers it. `opened`, when
// not -1, is the file opened for reading already (see openListedFile).
HFILE openHost(OFSTRUCT& of, const ResolvedPath& path, unsigned style, Creation creation, int opened = -1)
{
    bool create = creation != Creation::None;
    ShareClaim claim = shareClaimOf(style);
    if (create)
        claim.writes = true;
    // Writers get a readable descriptor too when the host allows it: sharing claims are read locks.
    mode_t mode = newFileMode(path.host);
    struct stat st {};   // a file made new is empty
    auto openFor = [&](int access) {
        if (creation == Creation::CreateNew)
            return createRegularFile(path.host.c_str(), access, mode);
        return openRegularFile(path.host.c_str(), (create ? O_CREAT : 0) | access, mode, &st, Waiting::AfterRefusal);
    };
    int fd = opened >= 0 ? opened : openFor(claim.writes ? O_RDWR : O_RDONLY);
    bool lockable = fd >= 0;
    if (fd < 0 && claim.writes && errno == EACCES) {
        fd = openFor(O_WRONLY);
    }
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return fail(of, path.missing ? missingPathError(path) : dos_error::FileNotFound);
    if (fd < 0)
        return fail(of, dos_error::AccessDenied);
    // A file made new that cannot be handed out goes again: the creation fails as a whole (another
    // program may have opened the new name in the moment before the claim).
    auto abandon = [&](int error) {
        if (creation == Creation::CreateNew)
            unlink(path.host.c_str());
        return fail(of, error);
    };
    // Read-only media are read by every program and written by none, as a disc image is (see
    // openOnDisc): sharing has nothing to guard there, so their opens claim nothing.
    if (lockable && !onReadOnlyMedium(path) && !claimShare(fd, claim)) {
        ::close(fd);
        return abandon(dos_error::SharingViolation);
    }
    // A file that is empty already (a new one) is not truncated: on ext4 a truncated file is written
    // out to disk as soon as it is closed, which costs a loader that fills TEMP a disk write a file.
    // The size is the one seen at the open: a writer that shares the file and writes meanwhile
    // leaves what it would leave writing just after the truncation.
    if (create && st.st_size > 0 && ftruncate(fd, 0) != 0) {
        ::close(fd);
        return fail(of, dos_error::AccessDenied);
    }
    // OF_CREATE alone gives a read-write handle, as creating a file in DOS does.
    bool canRead = (style & AccessBits) != OF_WRITE;
    HFILE handle = openFiles().add(std::make_unique<OpenDosFile>(fd, canRead, claim.writes, onReadOnlyMedium(path)));
    if (handle == HFILE_ERROR)
        return abandon(dos_error::AccessDenied);
    return handle;
}

// A file of a disc image, for reading; sharing modes have nothing to guard on a disc nobody writes.
HFILE openOnDisc(OFSTRUCT& of, const ResolvedPath& path)
{
    HFILE handle = openFiles().add(std::make_unique<OpenDosFile>(DiscFile{path.image, path.entry}));
    return handle == HFILE_ERROR ? fail(of, dos_error::AccessDenied) : handle;
}

// The file a kept listing named as a plain file, opened for reading without the lookup's look at
// it: the open neither follows a link nor takes anything but a regular file (its own status
// check). -1 when the host has something else there now, or nothing, or no way to it.
int openListedFile(const ResolvedPath& path)
{
    return openRegularFile(path.host.c_str(), O_RDONLY | O_NOFOLLOW, 0, nullptr, Waiting::AfterRefusal);
}

HFILE deleteFile(OFSTRUCT& of, const ResolvedPath& path)
{
    struct stat st {};
    if (lstat(path.host.c_str(), &st) != 0)
        return fail(of, missingPathError(path));
    if (!S_ISREG(st.st_mode) || isReadOnly(st))
        return fail(of, dos_error::AccessDenied);
    if (fileIsInUse(path.host.c_str()))
        return fail(of, dos_error::SharingViolation);
    if (unlink(path.host.c_str()) != 0)
        return fail(of, dos_error::AccessDenied);
    return 1;
}

} // namespace

} // namespace mv::kernel

using namespace mv::kernel;

HFILE WINAPI OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT wStyle)
{
    OFSTRUCT scratch{};
    OFSTRUCT& of = lpReOpenBuff ? *lpReOpenBuff : scratch;
    // With OF_REOPEN the name is the one the structure already holds; copy it before it is rewritten.
    char reopenName[OFS_MAXPATHNAME] = {};
    if (wStyle & OF_REOPEN) {
        std::memcpy(reopenName, of.szPathName, sizeof reopenName - 1);
        lpFileName = reopenName;
    }
    of.cBytes = sizeof(OFSTRUCT);
    of.nErrCode = 0;
    if (!lpFileName)
        return fail(of, dos_error::FileNotFound);

    PathStatus status = PathStatus::Ok;
    // Reading an existing file: its open looks at it, so the lookup need not (LastStep).
    bool readsOnly = !(wStyle & (OF_PARSE | OF_DELETE | OF_CREATE)) && (wStyle & AccessBits) == OF_READ;
    auto path = resolveDosPath(lpFileName, &status, readsOnly ? LastStep::OpensToRead : LastStep::Nothing);
    if (!path)
        return fail(of, unresolvedPathError(status));
    std::string full = mv::core::asciiUpper(path->name.text());
    if (full.size() >= sizeof of.szPathName)
        return fail(of, dos_error::PathNotFound);
    std::memset(of.szPathName, 0, sizeof of.szPathName);
    std::memcpy(of.szPathName, full.c_str(), full.size());
    of.fFixedDisk = path->drive->kind != DriveKind::Removable;

    if (wStyle & OF_PARSE)
        return 0;
    if (hasWildcard(lpFileName))
        return fail(of, dos_error::FileNotFound);
    if (path->name.parts.empty())
        return fail(of, dos_error::AccessDenied);   // the root directory is no file
    bool changes = (wStyle & (OF_DELETE | OF_CREATE)) || (wStyle & AccessBits) != OF_READ;
    if (changes && onReadOnlyMedium(*path))
        return fail(of, dos_error::AccessDenied);
    auto opened = [&](HFILE handle) {
        if (handle != HFILE_ERROR && (wStyle & OF_EXIST))
            openFiles().close(handle);   // OF_EXIST opens and closes again; the result says it worked
        return handle;
    };
    if (path->fileUnasked) {
        int fd = openListedFile(*path);
        if (fd >= 0)
            return opened(openHost(of, *path, wStyle & (AccessBits | ShareBits), Creation::None, fd));
        // Whatever is there now is asked of the host, and answered as without the listing.
        path = resolveDosPath(lpFileName, &status);
        if (!path)
            return fail(of, unresolvedPathError(status));
    }
    auto facts = pathFacts(*path);
    bool exists = facts.has_value();
    if (exists && facts->directory)
        return fail(of, dos_error::AccessDenied);

    if (wStyle & OF_DELETE)
        return deleteFile(of, *path);
    if (wStyle & OF_CREATE) {
        if (exists && facts->readOnly)
            return fail(of, dos_error::AccessDenied);
        return openHost(of, *path, wStyle & (AccessBits | ShareBits), Creation::Create);
    }
    // A pipe or device behind the name is no file (pathFacts knows none): it fails as a missing
    // one, before anything opens it.
    if (!exists)
        return fail(of, path->missing ? missingPathError(*path) : dos_error::FileNotFound);
    unsigned access = wStyle & AccessBits;
    if (access != OF_READ && facts->readOnly)
        return fail(of, dos_error::AccessDenied);
    return opened(path->image ? openOnDisc(of, *path) : openHost(of, *path, wStyle & (AccessBits | ShareBits), Creation::None));
}

HFILE WINAPI DosCreateNewFile(LPCSTR lpPath, UINT wStyle)
{
    if (!lpPath || hasWildcard(lpPath))
        return HFILE_ERROR;
    auto path = resolveDosPath(lpPath, nullptr, LastStep::Creates);
    // A free name in a directory that exists (the case-blind lookup has found no file of any
    // spelling), on a drive that takes new files; O_EXCL refuses a name taken since.
    if (!path || path->missing != 1 || path->image || onReadOnlyMedium(*path))
        return HFILE_ERROR;
    OFSTRUCT of{};
    return openHost(of, *path, wStyle & (AccessBits | ShareBits), Creation::CreateNew);
}

HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite)
{
    OFSTRUCT of{};
    return OpenFile(lpPathName, &of, static_cast<UINT>(iReadWrite) & (AccessBits | ShareBits));
}

HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute)
{
    OFSTRUCT of{};
    HFILE handle = OpenFile(lpPathName, &of, OF_CREATE | OF_READWRITE);
    // Attribute 1 makes the new file read-only; the handle itself stays writable, as in DOS.
    if (handle != HFILE_ERROR && (iAttribute & DOS_ATTR_READONLY)) {
        if (OpenDosFile* file = openFiles().get(handle)) {
            struct stat st {};
            if (fstat(file->fd(), &st) == 0)
                fchmod(file->fd(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
        }
    }
    return handle;
}

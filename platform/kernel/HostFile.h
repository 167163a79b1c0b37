/*
 * HostFile.h -- what the DOS file services ask of a host file: its DOS read-only attribute (no write
 * permission for the owner; checked by the layer itself, because permission bits do not stop root),
 * whether it lies on read-only media (a CD-ROM drive), the DOS error codes for paths that do not
 * resolve, and opening only what DOS would call a file.
 */
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "kernel/DosPath.h"

namespace mv::kernel {

// DOS error codes that OFSTRUCT.nErrCode reports.
namespace dos_error {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int SharingViolation = 32;
} // namespace dos_error

inline bool isReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// A CD-ROM drive is read-only media whatever the host folder behind it allows: every write, create,
// delete, attribute change and directory creation on it fails with access denied, as on a real CD.
inline bool onReadOnlyMedium(const ResolvedPath& path) { return path.drive && path.drive->kind == DriveKind::Cdrom; }

// A loop of its own: find_first_of would search its two-letter set once for every letter of the
// path, and the file services ask this of every path they are given.
inline bool hasWildcard(std::string_view path)
{
    for (char c : path)
        if (c == '?' || c == '*')
            return true;
    return false;
}

// DOS knows a program by its extension: .EXE, .COM, .BAT or .PIF.
bool hasProgramExtension(std::string_view path);

// Permission bits for a file the programs create (reduced by the umask). A file created with a
// program's extension can be started at once, as an installer that a loader has just expanded must
// be; every other file is not executable. Only the owner may write a program, whatever the umask,
// so no other user can change what the owner will start.
mode_t newFileMode(std::string_view hostPath);

// When the descriptor of openRegularFile starts to wait in reads and writes: at once, or only once
// a read or write of it has been refused with EAGAIN (see blockAfterRefusal). The open itself is
// non-blocking either way. The second saves a call an open where every read and write goes through
// one place that retries, as those of OpenFile's handles do.
enum class Waiting { Now, AfterRefusal };

// open() for a file the programs use: a named pipe, socket or device behind a DOS name is no file
// to DOS, so it fails at once with ENOENT, as a missing file, instead of blocking in open() or
// read() (a pipe on a CD would stop the program for good). The descriptor is close-on-exec.
// `seen`, when given, receives the status of the file opened.
int openRegularFile(const char* hostPath, int flags, mode_t mode = 0, struct stat* seen = nullptr,
                    Waiting waiting = Waiting::Now);

// After a read or write of fd was refused with EAGAIN: makes fd blocking, true when it was not, so
// that the call is made again and waits, as it would have from the start. On a regular file
// O_NONBLOCK can do nothing but refuse, so a descriptor that keeps it until then behaves the same.
bool blockAfterRefusal(int fd);

// open() with O_CREAT | O_EXCL added: what it hands out is always a regular file of its own making,
// empty, so it needs neither the status check nor the non-blocking open of openRegularFile (O_EXCL
// fails on every name that exists, a link or a pipe included). Close-on-exec and blocking.
int createRegularFile(const char* hostPath, int flags, mode_t mode);

// The DOS error for a path that resolved but does not exist: file not found when only the last
// component is missing and its parent is a directory, else path not found.
int missingPathError(const ResolvedPath& path);

// The error for a path that did not resolve at all.
int unresolvedPathError(PathStatus status);

} // namespace mv::kernel

/*
 * HostFile.cpp -- see HostFile.h.
 */
#include "kernel/HostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/AsciiText.h"

namespace mv::kernel {

int missingPathError(const ResolvedPath& path)
{
    if (path.missing != 1)
        return dos_error::PathNotFound;
    if (path.image)
        return path.entry->directory ? dos_error::FileNotFound : dos_error::PathNotFound;
    struct stat parent {};
    return stat(std::filesystem::path(path.host).parent_path().c_str(), &parent) == 0 && S_ISDIR(parent.st_mode) ? dos_error::FileNotFound
                                                                                         : dos_error::PathNotFound;
}

int unresolvedPathError(PathStatus status)
{
    // A link that leads off its drive is there but may not be used; a drive whose disc cannot be read
    // has no paths at all.
    return status == PathStatus::Escapes ? dos_error::AccessDenied : dos_error::PathNotFound;
}

bool hasProgramExtension(std::string_view path)
{
    // The last dot of the last component, found by one walk back (find_last_of would search its set
    // once for every letter).
    size_t dot = path.size();
    while (dot > 0 && path[dot - 1] != '.' && path[dot - 1] != '/' && path[dot - 1] != '\\')
        --dot;
    if (dot == 0 || path[dot - 1] != '.')
        return false;
    std::string_view extension = path.substr(dot);
    for (const char* program : {"exe", "com", "bat", "pif"})
        if (core::equalsNoCase(extension, program))
            return true;
    return false;
}

mode_t newFileMode(std::string_view hostPath)
{
    constexpr mode_t DataFile = 0666;
    constexpr mode_t ProgramFile = 0755;
    return hasProgramExtension(hostPath) ? ProgramFile : DataFile;
}

int openRegularFile(const char* hostPath, int flags, mode_t mode, struct stat* seen, Waiting waiting)
{
    // O_NONBLOCK for the open itself: a pipe without a writer would block open() otherwise. The
    // status flags afterwards are those asked for, so they are set without reading them first.
    int opened = flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(hostPath, opened, mode);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (waiting == Waiting::Now && fcntl(fd, F_SETFL, opened & ~O_NONBLOCK) != 0)) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    if (seen)
        *seen = st;
    return fd;
}

bool blockAfterRefusal(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int createRegularFile(const char* hostPath, int flags, mode_t mode)
{
    return ::open(hostPath, flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
}

} // namespace mv::kernel

/*
 * WholeHostFiles.cpp -- see WholeHostFiles.h.
 */
#include "kernel/WholeHostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mv::kernel {

bool readWholeHostFile(const std::string& path, std::string& bytes, size_t limit)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only bytes appended by this call count against the limit; whatever the caller already had in
    // the string stays in front.
    size_t start = bytes.size();
    char buffer[16384];
    ssize_t n;
    while (((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) && bytes.size() - start <= limit)
        if (n > 0)
            bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // Zero means end of file was reached; after a failure the bytes read so far remain appended.
    return n == 0 && bytes.size() - start <= limit;
}

bool replaceHostFile(const std::string& path, std::string_view bytes, mode_t mode)
{
    // Being in the same directory keeps the rename within one file system, where it is atomic.
    std::string scratch = path + ".XXXXXX";
    int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && ::fchmod(fd, mode) == 0;
    // close() comes first in the condition so that the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(scratch.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(scratch.c_str());
    return false;
}

} // namespace mv::kernel

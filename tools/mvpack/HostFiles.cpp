/*
 * HostFiles.cpp -- see HostFiles.h. The temporary file is made with mkstemp in the target's own
 * folder, so the final rename stays on one file system and replaces the target in one step.
 */
#include "HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace mv::mvpack {

namespace fs = std::filesystem;

namespace {

// Reads whole host files under a size limit and replaces files in one step. Reading first asks for
// the size, which also turns away anything but a regular file. Writing fills a temporary file,
// sets its mode and time, flushes it and renames it last, so each earlier failure leaves the
// target as it was. Messages for failed system calls take their cause from errno, so they must be
// built before another call changes it.
std::string reason(const std::string& what, const fs::path& path)
{
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// write may take only part of the bytes, so the loop drops what was taken and goes on; a call
// interrupted by a signal is simply repeated.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Permissions of a new file as the user's umask allows; mkstemp itself gives 0600.
mode_t newFileMode()
{
    // umask can only be read by setting it, so the second call puts the old value back. A mask of
    // 0022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

std::optional<uint64_t> regularFileSize(const fs::path& path, std::string& error)
{
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec) {
        error = "cannot open " + path.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (status.type() == fs::file_type::directory) {
        error = path.string() + " is a folder";
        return std::nullopt;
    }
    if (status.type() != fs::file_type::regular) {
        error = path.string() + " is not a regular file";
        return std::nullopt;
    }
    uint64_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string() + ": " + ec.message();
        return std::nullopt;
    }
    return size;
}

std::string withThousands(uint64_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when a multiple of three digits remains, but not before the
        // first: 1234567 gets one at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

bool readHostFile(const fs::path& path, std::string& bytes, std::string& error, uint64_t limit)
{
    // Checked before opening, since opening a pipe could block.
    auto size = regularFileSize(path, error);
    if (!size)
        return false;
    if (*size > limit) {
        error = path.string() + " has " + withThousands(*size) + " bytes; at most " + withThousands(limit) + " are read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = reason("cannot open", path);
        return false;
    }
    // Exactly the size looked at: a file that grows meanwhile cannot take more memory.
    bytes.resize(static_cast<size_t>(*size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since the size was taken gives fewer bytes; that counts as success, as
    // only a bad stream fails below.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        error = reason("cannot read", path);
        return false;
    }
    return true;
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, const fs::path& timeSource,
                         std::string& error)
{
    // A bare file name has no parent path, so its temporary file goes into the current folder.
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = reason("cannot create a temporary file in", folder);
        return false;
    }
    fs::path temporary = pattern;
    auto fail = [&](const std::string& what) {
        // The message comes first because close and unlink may overwrite errno.
        error = reason(what, target);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    };
    if (!writeAll(fd, bytes))
        return fail("cannot write");
    if (::fchmod(fd, newFileMode()) != 0)
        return fail("cannot set the permissions of");
    if (!timeSource.empty()) {
        struct stat source {};
        if (::stat(timeSource.c_str(), &source) != 0)
            return fail("cannot read the time of the original of");
        // Set after the last write, which would otherwise move the modification time to now. The
        // access time is copied as well.
        timespec times[2] = {source.st_atim, source.st_mtim};
        if (::futimens(fd, times) != 0)
            return fail("cannot set the time of");
    }
    // Flushed before the rename, so that after a crash the target's name does not stand for data
    // that never reached the disk.
    if (::fsync(fd) != 0)
        return fail("cannot flush");
    // Does not use fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        error = reason("cannot write", target);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = reason("cannot replace", target);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace mv::mvpack

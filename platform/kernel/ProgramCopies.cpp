/*
 * ProgramCopies.cpp -- the host file that WinExec executes for a program (see DriveFiles.h).
 *
 * The host can only execute a file of its own, so a program on a disc image is copied out once,
 * read-only, into the machine's cache: cache/programs/<image>-<extent>/<NAME>. The folder name
 * follows the image file's identity and the file's place in it, so another image or another file
 * never reuses a copy, and the copy keeps the program's own name for the host's process list. A copy
 * is written under a temporary name and renamed into place whole, so that a run starting the same
 * program at the same moment never executes half a file.
 */
#include <sys/stat.h>

#include <cstdio>
#include <system_error>

#include "kernel/DriveFiles.h"
#include "kernel/WholeHostFiles.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

constexpr mode_t CopyMode = 0555;   // read and execute for everyone, written by nobody

fs::path copyFolder(const ResolvedPath& program)
{
    char key[80];
    std::snprintf(key, sizeof key, "%llx-%llx-%llx", static_cast<unsigned long long>(program.image->device()),
                  static_cast<unsigned long long>(program.image->inode()),
                  static_cast<unsigned long long>(program.entry->offset));
    return Machine::current().folder() / "cache" / "programs" / key;
}

bool writeCopy(const ResolvedPath& program, const fs::path& target)
{
    std::string bytes;
    if (!readWholeFile(program, bytes))
        return false;
    return replaceHostFile(target.string(), bytes, CopyMode);
}

} // namespace

std::optional<fs::path> executableHostFile(const ResolvedPath& program)
{
    if (!program.image)
        return program.host;
    fs::path folder = copyFolder(program);
    fs::path target = folder / program.entry->name;
    std::error_code ec;
    if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) == program.entry->size)
        return target;
    fs::create_directories(folder, ec);
    if (ec || !writeCopy(program, target))
        return std::nullopt;
    return target;
}

} // namespace mv::kernel

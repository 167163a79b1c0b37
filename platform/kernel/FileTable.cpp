/*
 * FileTable.cpp -- see FileTable.h.
 */
#include "kernel/FileTable.h"

#include <unistd.h>

namespace mv::kernel {

namespace {

constexpr HFILE FirstHandle = 5;        // after the five standard devices of a DOS program
constexpr HFILE LastHandle = 0x7FFF;    // keeps every handle a positive 16-bit number

} // namespace

OpenDosFile::~OpenDosFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

HFILE FileTable::add(std::unique_ptr<OpenDosFile> file)
{
    HFILE handle = FirstHandle;
    for (const auto& [used, entry] : files_) {
        if (used != handle)
            break;
        ++handle;
    }
    if (handle > LastHandle)
        return HFILE_ERROR;
    files_.emplace(handle, std::move(file));
    return handle;
}

OpenDosFile* FileTable::get(HFILE handle) const
{
    auto it = files_.find(handle);
    return it == files_.end() ? nullptr : it->second.get();
}

bool FileTable::close(HFILE handle) { return files_.erase(handle) == 1; }

FileTable& openFiles()
{
    static FileTable table;
    return table;
}

} // namespace mv::kernel

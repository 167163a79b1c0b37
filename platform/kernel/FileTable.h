/*
 * FileTable.h -- the files a process has open through OpenFile, _lopen and _lcreat, by HFILE.
 *
 * HFILE numbers are small, as DOS file handles are: the lowest free number from 5 up (0 to 4 are the
 * standard devices of a DOS program). Each entry owns its host descriptor and closes it when it goes.
 */
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <windows.h>

#include "kernel/DiscImage.h"

namespace mv::kernel {

// A file of a disc image open for reading: the reads go to its extent in the image.
struct DiscFile {
    const DiscImage* image = nullptr;
    const DiscEntry* entry = nullptr;
    uint64_t position = 0;
};

class OpenDosFile {
public:
    // onReadOnlyMedium: the file lies on a CD-ROM drive, so not even its date may change.
    OpenDosFile(int fd, bool canRead, bool canWrite, bool onReadOnlyMedium = false)
        : fd_(fd), canRead_(canRead), canWrite_(canWrite), onReadOnlyMedium_(onReadOnlyMedium)
    {
    }
    explicit OpenDosFile(DiscFile disc)
        : fd_(-1), canRead_(true), canWrite_(false), onReadOnlyMedium_(true), disc_(disc), onDisc_(true)
    {
    }
    ~OpenDosFile();
    OpenDosFile(const OpenDosFile&) = delete;
    OpenDosFile& operator=(const OpenDosFile&) = delete;

    int fd() const { return fd_; }
    bool canRead() const { return canRead_; }
    bool canWrite() const { return canWrite_; }
    bool onReadOnlyMedium() const { return onReadOnlyMedium_; }
    // The disc file when the file lies on a disc image (fd() is then -1).
    DiscFile* disc() { return onDisc_ ? &disc_ : nullptr; }

private:
    int fd_;
    bool canRead_;
    bool canWrite_;
    bool onReadOnlyMedium_;
    DiscFile disc_;
    bool onDisc_ = false;
};

class FileTable {
public:
    // HFILE_ERROR when every number is taken.
    HFILE add(std::unique_ptr<OpenDosFile> file);
    OpenDosFile* get(HFILE handle) const;
    bool close(HFILE handle);

private:
    std::map<HFILE, std::unique_ptr<OpenDosFile>> files_;
};

FileTable& openFiles();

} // namespace mv::kernel

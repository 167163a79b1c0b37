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

namespace mv::kernel {

class OpenDosFile {
public:
    // onReadOnlyMedium: the file lies on a CD-ROM drive, so not even its date may change.
    OpenDosFile(int fd, bool canRead, bool canWrite, bool onReadOnlyMedium = false)
        : fd_(fd), canRead_(canRead), canWrite_(canWrite), onReadOnlyMedium_(onReadOnlyMedium)
    {
    }
    ~OpenDosFile();
    OpenDosFile(const OpenDosFile&) = delete;
    OpenDosFile& operator=(const OpenDosFile&) = delete;

    int fd() const { return fd_; }
    bool canRead() const { return canRead_; }
    bool canWrite() const { return canWrite_; }
    bool onReadOnlyMedium() const { return onReadOnlyMedium_; }

private:
    int fd_;
    bool canRead_;
    bool canWrite_;
    bool onReadOnlyMedium_;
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

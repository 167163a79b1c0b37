/*
 * DriveFiles.h -- what the file services ask of a file on a drive, answered the same way whether the
 * drive is a host folder or a disc image: whether it exists and what it is, what a directory holds,
 * whether WinExec may start it, its whole content, and a read-only stream on it.
 *
 * Files on an image are read-only, as DOS reports every file of a CD, and carry the date and size the
 * disc records. A program on an image is started from a read-only copy (ProgramCopies.cpp), since the
 * host can only execute a file of its own.
 */
#pragma once

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/DosPath.h"

namespace mv::kernel {

struct PathFacts {
    bool directory = false;
    bool readOnly = false;
    uint64_t size = 0;
    time_t modified = 0;
};

// The file or directory that path names; nullopt when it is missing, or is neither (devices, pipes).
std::optional<PathFacts> pathFacts(const ResolvedPath& path);
bool isDirectoryPath(const ResolvedPath& path);
bool isFilePath(const ResolvedPath& path);

struct ListedEntry {
    std::string name;
    PathFacts facts;
};
// What a directory holds, in name order; nullopt when path is no directory.
std::optional<std::vector<ListedEntry>> listDirectory(const ResolvedPath& path);

// Whether WinExec may start the file: on a folder the host's execute permission decides, on an image
// (which keeps no permissions for Windows) the extension does, as DOS decides.
bool mayExecute(const ResolvedPath& path);

// The whole content of an existing file; false when it cannot be read in full.
bool readWholeFile(const ResolvedPath& path, std::string& bytes);

// A stream that reads a file of a disc image ("rb"); null when the host refuses one.
FILE* openDiscStream(const DiscImage& image, const DiscEntry& file);

// The disc file behind a host path that lies inside an image drive (as resolveDosPath and
// MvDosToHostPath give them); nullopt for any other path.
std::optional<ResolvedPath> discFileOfHostPath(std::string_view host);

// The host file WinExec executes for a program: the file itself on a folder, its copy on an image.
std::optional<std::filesystem::path> executableHostFile(const ResolvedPath& program);

} // namespace mv::kernel

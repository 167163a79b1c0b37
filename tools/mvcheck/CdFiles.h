/*
 * CdFiles.h -- reading the mounted CD as the programs read it: profile values and key lists
 * through the profile functions, files and directories through the support library's tests, DOS
 * path pieces, and the program file that WinExec would start for a command.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mv::mvcheck {

// A profile value as the programs read it (260-byte buffer, so at most 259 characters).
std::string profileValue(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& fallback = "");
// The key names of a section in file order (empty when the section or the file is missing).
std::vector<std::string> sectionKeys(const std::string& file, const std::string& section);

bool equalNoCase(const std::string& a, const std::string& b);
bool isFile(const std::string& dosPath);        // an existing ordinary file
// What stands at a DOS path that is no file the programs could open: "a named pipe", "a device",
// "a socket"; empty when it is a file, a folder or nothing at all.
std::string nonFileKind(const std::string& dosPath);
// Why a file the CD needs cannot be used, as the end of a finding: "which is not on the CD", or
// "which is a named pipe, not a file".
std::string whyNoFile(const std::string& dosPath);
// The same as the head of a finding: "missing", or "a named pipe, not a file".
std::string missingOrNonFile(const std::string& dosPath);
bool isDirectory(const std::string& dosPath);   // an existing directory (a drive root counts)
// dir, a backslash when dir does not end in one, name: joined as the programs join paths.
std::string joinDos(const std::string& dir, const std::string& name);
// The directory part of a DOS path, without trailing backslash ("E:\A\B.EXE" -> "E:\A", "E:\B" -> "E:"),
// as the loader takes its own directory from its path.
std::string dosDirectory(const std::string& path);
// The last component of a DOS path.
std::string dosFileName(const std::string& path);
// Whether the path starts with a drive letter and a colon, and the drive's letter in upper case.
bool hasDrive(const std::string& path);
char driveLetter(const std::string& path);

// A command line split as WinExec splits it: leading blanks dropped, the program up to the first
// blank, the rest after it.
struct Command {
    std::string program;
    std::string tail;
};
Command splitCommand(const std::string& commandLine);

// What WinExec would find for a program path: the file itself, or with ".EXE" added when the name
// has no extension. Empty when neither exists.
std::string findProgramFile(const std::string& program);
// Whether WinExec may start the file behind a DOS path (it refuses it otherwise).
bool isExecutable(const std::string& dosPath);
// Why WinExec's start rule would refuse the program at a DOS path (a host script on the CD, a
// Windows program), as the machine tells the user; empty when it would start it.
std::string startRefusal(const std::string& dosPath);
// The same for a program whose bytes are in the file behind fd (-1: unreadable), were it started
// from startPath.
std::string startRefusalAt(const std::string& startPath, int fd);
// The host path behind a DOS path; false when there is none.
bool cdHostPath(const std::string& dosPath, std::string& hostPath);
// A stream on the file behind a DOS path, on a folder or a disc image ("rb"); null when it is no
// file or cannot be opened. Close with fclose.
FILE* openCdFile(const std::string& dosPath);
// The size of the file behind a DOS path; false when it cannot be read.
bool cdFileSize(const std::string& dosPath, uint64_t& size);

} // namespace mv::mvcheck

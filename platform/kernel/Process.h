/*
 * Process.h -- what the layer knows about the running program: its instance, module path, command
 * line, previous instance, and its current drive and directories.
 *
 * A process started by WinExec inherits the current drive and the current directory of every drive
 * from its parent; they travel in MV_CWD ("E:\ENU\SET1", the current drive's) and MV_DIRS
 * ("C=\WINDOWS;E=\ENU\SET1").
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace mv::kernel {

struct ProcessStart {
    HINSTANCE instance = nullptr;
    HINSTANCE previousInstance = nullptr;   // non-zero while another process of the program file runs
    std::string commandLine;                // the command tail, unchanged
    int showCommand = SW_SHOWNORMAL;
};

// Called by the program entry before WinMain: attaches the machine, reads what the parent handed
// over (MV_MODULE, MV_CMDLINE, MV_SHOW, MV_CWD, MV_DIRS, MV_TRACE), registers the instance and traces
// nothing. argv is used for programs started by hand without mvrun.
ProcessStart startProcess(int argc, char** argv);
// Called with WinMain's result: traces {"ev":"exit","code":N} and gives the host exit status.
int endProcess(int winMainResult);

// DOS path of the running program's file (what GetModuleFileName reports).
const std::string& modulePath();

// Current drive (upper-case letter) and the current directory of a drive ("\" or "\DIR\SUB").
char currentDrive();
bool setCurrentDrive(char letter);
std::string currentDirectory(char letter);
bool setCurrentDirectory(char letter, const std::string& directory);

// Environment entries that hand the current drive and directories to a child process.
std::vector<std::pair<std::string, std::string>> exportDirectoriesForChild();
// Reads MV_CWD and MV_DIRS (done by startProcess) or resets to C:\ on every drive.
void importDirectories();
void resetDirectories();

} // namespace mv::kernel

/*
 * WinMainEntry.cpp -- the host entry of every program of the suite: attaches the process to its
 * machine, calls the program's WinMain with what Windows would pass, and turns its result into the
 * exit status.
 */
#include <vector>

#include <windows.h>

#include "kernel/Process.h"

int main(int argc, char** argv)
{
    mv::kernel::ProcessStart start = mv::kernel::startProcess(argc, argv);
    // WinMain may write into its command line, as Windows programs are allowed to.
    std::vector<char> commandLine(start.commandLine.begin(), start.commandLine.end());
    commandLine.push_back('\0');
    int result = WinMain(start.instance, start.previousInstance, commandLine.data(), start.showCommand);
    return mv::kernel::endProcess(result);
}

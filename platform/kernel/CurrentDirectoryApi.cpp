/*
 * CurrentDirectoryApi.cpp -- the DOS calls for the current drive and directory, on top of the
 * process's directories (Directories.cpp). Drive numbers are 1 for A; 0 means the current drive.
 */
#include <cstring>
#include <string>

#include <windows.h>

#include "kernel/DosPath.h"
#include "kernel/Process.h"

using namespace mv::kernel;

namespace {

constexpr int DriveCount = 26;   // A to Z

} // namespace

int WINAPI DosGetCurrentDrive(void) { return currentDrive() - 'A' + 1; }

BOOL WINAPI DosSetCurrentDrive(int nDrive)
{
    if (nDrive < 1 || nDrive > DriveCount)
        return FALSE;
    return setCurrentDrive(static_cast<char>('A' + nDrive - 1));
}

BOOL WINAPI DosChangeDirectory(LPCSTR lpPath)
{
    if (!lpPath || !*lpPath)
        return FALSE;
    auto name = fullDosName(lpPath);
    if (!name)
        return FALSE;
    // The directory changes on the path's drive; the current drive stays what it is.
    std::string text = name->text();
    return setCurrentDirectory(name->drive, text.substr(2));
}

BOOL WINAPI DosGetCurrentDirectory(int nDrive, LPSTR lpBuffer, int nSize)
{
    if (nDrive < 0 || nDrive > DriveCount || !lpBuffer || nSize <= 0)
        return FALSE;
    char letter = nDrive == 0 ? currentDrive() : static_cast<char>('A' + nDrive - 1);
    if (!Machine::current().drive(letter))
        return FALSE;
    std::string text = std::string{letter, ':'} + currentDirectory(letter);
    if (text.size() + 1 > static_cast<size_t>(nSize))
        return FALSE;
    std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
    return TRUE;
}

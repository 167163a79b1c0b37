/*
 * PreviousInstance.cpp -- hPrevInstance on Win32, where every process starts alone. Each instance
 * holds a named mutex of its module until it ends (Windows closes the handle then); when the mutex
 * already exists, another instance of the module runs. The name has no backslash, so it lies in the
 * one name space that Windows 95 knows as well as NT.
 *
 * The value handed to the program is its own instance handle: what a Win32 program can tell of the
 * first instance (all of them load at the same address), and, above all, not NULL.
 */
#include <windows.h>

#include "ProgramEntry.h"

namespace mv::win32 {

HINSTANCE previousInstance(HINSTANCE instance, const std::string& module)
{
    std::string name = "MvSuite.Instance." + module;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    bool running = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    return running ? instance : nullptr;
}

} // namespace mv::win32

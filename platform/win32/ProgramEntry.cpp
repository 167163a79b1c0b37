/*
 * ProgramEntry.cpp -- the entry of every program of the suite built for Windows: names the program
 * in the trace, finds the previous instance that Win32 does not report, gives mouse capture its
 * Windows 3.1 meaning, calls the program's WinMain and traces its exit code.
 */
#include <cctype>

#include <windows.h>

#include "ProgramEntry.h"
#include "kernel/Trace.h"

namespace mv::win32 {

std::string moduleName()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name(path, length < sizeof path ? length : 0);
    if (size_t slash = name.find_last_of("\\/:"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool autoDialogs()
{
    char mode[8];
    DWORD length = GetEnvironmentVariableA("MV_DIALOGS", mode, sizeof mode);
    return length > 0 && length < sizeof mode && lstrcmpiA(mode, "auto") == 0;
}

} // namespace mv::win32

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    std::string module = mv::win32::moduleName();
    mv::kernel::setTraceProgramName(module);
    HINSTANCE previous = mv::win32::previousInstance(instance, module);
    mv::win32::traceNewWindows();
    mv::win32::keepCaptureGlobal();
    int result = ProgramWinMain(instance, previous, commandLine, show);
    mv::kernel::TraceEvent("exit").num("code", result).emit();
    return result;
}

/*
 * TraceSink.cpp -- the Win32 side of the run trace: MV_TRACE names a file in the Windows name space
 * (under Wine, Z: reaches the Linux tree). Every line is one write to a handle opened for appending
 * only, which Windows places whole at the end, so the programs of one run share the file.
 */
#include "kernel/Trace.h"

#include <windows.h>

namespace mv::kernel {

int64_t traceProcessId() { return GetCurrentProcessId(); }

void appendTraceLine(const std::string& file, const std::string& line)
{
    HANDLE handle = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(handle);
}

} // namespace mv::kernel

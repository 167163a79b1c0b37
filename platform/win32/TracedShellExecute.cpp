/*
 * TracedShellExecute.cpp -- ShellExecute with its "shellexecute" line in the trace, in a file of its
 * own: a program that never opens a document then never loads SHELL32, which is slow to start.
 */
#include <windows.h>

#include "kernel/Trace.h"

HINSTANCE WINAPI TracedShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                    LPCSTR lpDirectory, int nShowCmd)
{
    HINSTANCE result = ShellExecuteA(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
    mv::kernel::TraceEvent("shellexecute")
        .str("verb", lpOperation ? lpOperation : "")
        .str("file", lpFile ? lpFile : "")
        .str("dir", lpDirectory ? lpDirectory : "")
        .num("show", nShowCmd)
        .num("result", reinterpret_cast<intptr_t>(result))
        .emit();
    return result;
}

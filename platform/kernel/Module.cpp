/*
 * Module.cpp -- the module calls of KERNEL: the program's file name and the procedure instances of
 * callbacks.
 *
 * A program has one module and one data segment here, so a procedure instance is the procedure
 * itself, and every instance handle of the process names the same module file.
 */
#include <windows.h>

#include "core/BufferText.h"
#include "kernel/ModuleInstances.h"
#include "kernel/Process.h"

int WINAPI GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, int nSize)
{
    if (!lpFilename || nSize <= 0)
        return 0;
    if (hInstance && !mv::kernel::isInstanceHandle(hInstance)) {
        lpFilename[0] = '\0';
        return 0;
    }
    return static_cast<int>(mv::core::copyCut(mv::kernel::modulePath(), lpFilename, static_cast<size_t>(nSize)));
}

FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance) { return lpProc; }

void WINAPI FreeProcInstance(FARPROC lpProc) {}

/*
 * MachineApi.cpp -- the layer's own calls of mvplatform.h that attach a process to a machine and map
 * between DOS and host paths.
 */
#include <cstring>
#include <string>

#include <mvplatform.h>

#include "kernel/DosPath.h"
#include "kernel/Machine.h"
#include "kernel/Process.h"

namespace {

std::string& lastError()
{
    static std::string error;
    return error;
}

// Copies text with its terminator when it fits in size bytes.
bool copyOut(const std::string& text, char* buffer, size_t size)
{
    if (!buffer || text.size() + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

BOOL MvUseMachine(const char* lpHostDir)
{
    std::string error;
    auto machine = mv::kernel::Machine::open(lpHostDir ? lpHostDir : "", error);
    if (!machine) {
        lastError() = error;
        return FALSE;
    }
    mv::kernel::Machine::setCurrent(std::move(*machine));
    mv::kernel::resetDirectories();
    lastError().clear();
    return TRUE;
}

const char* MvLastError(void) { return lastError().c_str(); }

BOOL MvDosToHostPath(LPCSTR lpDosPath, char* lpHostPath, size_t nSize)
{
    if (!lpDosPath)
        return FALSE;
    auto resolved = mv::kernel::resolveDosPath(lpDosPath);
    return resolved && copyOut(resolved->host, lpHostPath, nSize);
}

BOOL MvHostToDosPath(const char* lpHostPath, LPSTR lpDosPath, int nSize)
{
    if (!lpHostPath || !*lpHostPath || nSize <= 0)
        return FALSE;
    auto dos = mv::kernel::dosPathOfHost(lpHostPath);
    return dos && copyOut(*dos, lpDosPath, static_cast<size_t>(nSize));
}

/*
 * WindowsInfo.cpp -- what the machine says about its Windows: the version and flags, the Windows and
 * system directories, and the DOS environment (the machine's [Environment]; the host's environment
 * is never shown to the programs).
 */
#include <cstring>
#include <string>

#include <windows.h>

#include "kernel/Machine.h"

using mv::kernel::Machine;

namespace {

constexpr DWORD DosVersion = 0x0500;   // DOS 5.0: major in the high byte, minor in the low byte

// Windows' rule for directory queries: the length copied, or the size needed (terminator included)
// when the buffer is too small, in which case nothing is written.
UINT copyDirectory(const std::string& text, LPSTR buffer, UINT size)
{
    if (!buffer || text.size() + 1 > size)
        return static_cast<UINT>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<UINT>(text.size());
}

} // namespace

DWORD WINAPI GetVersion(void)
{
    auto version = Machine::current().windowsVersion();
    return DosVersion << 16 | DWORD(version.minor & 0xFF) << 8 | DWORD(version.major & 0xFF);
}

DWORD WINAPI GetWinFlags(void)
{
    DWORD flags = WF_PMODE | WF_ENHANCED | WF_CPU386;
    if (Machine::current().windowsVersion().nt)
        flags |= WF_WINNT;
    return flags;
}

UINT WINAPI GetWindowsDirectory(LPSTR lpBuffer, UINT uSize)
{
    return copyDirectory(Machine::current().windowsDirectory(), lpBuffer, uSize);
}

UINT WINAPI GetSystemDirectory(LPSTR lpBuffer, UINT uSize)
{
    std::string dir = Machine::current().windowsDirectory();
    if (dir.back() != '\\')
        dir += '\\';
    return copyDirectory(dir + "SYSTEM", lpBuffer, uSize);
}

LPSTR WINAPI GetDOSEnvironment(void)
{
    // The block stays where it is as long as the environment does not change, so a pointer that a
    // program keeps stays good; MvUseMachine with another environment moves it.
    static std::string block;
    std::string fresh;
    for (const auto& [name, value] : Machine::current().environment()) {
        fresh += name + "=" + value;
        fresh += '\0';
    }
    fresh += '\0';
    if (fresh.size() == 1)
        fresh += '\0';   // an empty environment still reads as one empty string and the end mark
    if (fresh != block)
        block = std::move(fresh);
    return block.data();
}

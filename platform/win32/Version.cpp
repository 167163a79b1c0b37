/*
 * Version.cpp -- GetVersion and GetWinFlags as a Windows 3.1 program sees them on the Windows it runs
 * on: Windows 95 and 98 report 3.95, the NT family 3.10 with WF_WINNT, Win32s (Windows 3.1 itself)
 * 3.10. The high word is the DOS version those systems report to 16-bit programs.
 */
#include <windows.h>

namespace {

constexpr DWORD Win16Version31 = 3 | 10 << 8;   // 3.10: major in the low byte, minor in the next
constexpr DWORD Win16Version95 = 3 | 95 << 8;   // 3.95: what Windows 95 and 98 report
constexpr DWORD DosVersion7 = 0x0700;           // MS-DOS 7, under Windows 95 and 98
constexpr DWORD DosVersion5 = 0x0500;           // what NT's DOS box and Windows 3.1 setups report

DWORD platformId()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) ? info.dwPlatformId : VER_PLATFORM_WIN32_NT;
}

} // namespace

DWORD WINAPI Win16GetVersion(void)
{
    if (platformId() == VER_PLATFORM_WIN32_WINDOWS)
        return DosVersion7 << 16 | Win16Version95;
    return DosVersion5 << 16 | Win16Version31;
}

DWORD WINAPI GetWinFlags(void)
{
    DWORD flags = WF_PMODE | WF_CPU386 | WF_ENHANCED;
    if (platformId() == VER_PLATFORM_WIN32_NT)
        flags |= WF_WINNT;
    return flags;
}

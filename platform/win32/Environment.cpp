/*
 * Environment.cpp -- GetDOSEnvironment: the process's environment in the DOS layout (NAME=VALUE
 * strings, each NUL-ended, and one more NUL). Win32 keeps per-drive directories there as "=C:=..."
 * entries; DOS never showed them, so they are left out.
 */
#include <string>

#include <windows.h>

LPSTR WINAPI GetDOSEnvironment(void)
{
    // Built once: a DOS program's environment block does not move while it runs.
    static std::string block = [] {
        std::string out;
        LPCH strings = GetEnvironmentStringsA();
        for (LPCSTR entry = strings; entry && *entry; entry += lstrlenA(entry) + 1) {
            if (entry[0] == '=')
                continue;
            out += entry;
            out += '\0';
        }
        if (strings)
            FreeEnvironmentStringsA(strings);
        if (out.empty())
            out += '\0';   // an empty environment still reads as one empty string and the end mark
        out += '\0';
        return out;
    }();
    return block.data();
}

/*
 * Streams.cpp -- buffered binary streams on DOS paths, through the C library, which takes Windows
 * paths as they are. The C library of every Windows lacks fopen's "x" (create only when new), so
 * that mode makes the file with CreateFile and hands its handle to a stream.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "DosStamp.h"

namespace {

FILE* createNewStream(LPCSTR path, std::string mode)
{
    mode.erase(mode.find('x'), 1);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, mode.c_str());
    if (!stream)
        _close(fd);
    return stream;
}

} // namespace

FILE* WINAPI DosOpenStream(LPCSTR lpPath, const char* lpMode)
{
    if (!lpPath || !lpMode || mv::win32::hasWildcard(lpPath))
        return nullptr;
    if (std::strchr(lpMode, 'x'))
        return createNewStream(lpPath, lpMode);
    return fopen(lpPath, lpMode);
}

/*
 * FileStatus.cpp -- the DOS file status, attribute and delete services on Win32's file calls. The
 * attributes are the five that DOS knew (read-only, hidden, system, directory, archive); Win32's
 * newer ones (compressed, temporary, ...) are not shown to a DOS program.
 */
#include <windows.h>

#include "DosStamp.h"

using namespace mv::win32;

namespace {

constexpr DWORD DosAttributeBits =
    DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY | DOS_ATTR_ARCHIVE;

} // namespace

BOOL WINAPI DosGetFileStatus(LPCSTR lpPath, DOSFILESTATUS* lpStatus)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!lpPath || hasWildcard(lpPath) || !GetFileAttributesExA(lpPath, GetFileExInfoStandard, &data))
        return FALSE;
    if (lpStatus) {
        DOSFILESTATUS status = {};
        status.attributes = static_cast<WORD>(data.dwFileAttributes & DosAttributeBits);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            status.size = data.nFileSizeHigh ? 0xFFFFFFFFu : data.nFileSizeLow;   // DOS sizes are 32 bits
        dosStampOf(data.ftLastWriteTime, &status.date, &status.time);
        *lpStatus = status;
    }
    return TRUE;
}

BOOL WINAPI DosSetFileAttributes(LPCSTR lpPath, WORD wAttributes)
{
    if (!lpPath || hasWildcard(lpPath))
        return FALSE;
    // The directory bit is not an attribute one sets; DOS ignored it and so does this call.
    DWORD attributes = wAttributes & DosAttributeBits & ~DOS_ATTR_DIRECTORY;
    return SetFileAttributesA(lpPath, attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

BOOL WINAPI DosDeleteFile(LPCSTR lpPath)
{
    // DeleteFile refuses read-only files, as DOS did.
    return lpPath && !hasWildcard(lpPath) && DeleteFileA(lpPath);
}

BOOL WINAPI DosRenameFile(LPCSTR lpOldPath, LPCSTR lpNewPath)
{
    // Without MOVEFILE_COPY_ALLOWED the move stays on one volume, and it fails when the new name
    // exists: both as DOS renamed.
    return lpOldPath && lpNewPath && !hasWildcard(lpOldPath) && !hasWildcard(lpNewPath) &&
           MoveFileExA(lpOldPath, lpNewPath, 0);
}

HFILE WINAPI DosCreateNewFile(LPCSTR lpPath, UINT wStyle)
{
    if (!lpPath || hasWildcard(lpPath))
        return HFILE_ERROR;
    // OpenFile's access (bits 0-1) and sharing (bits 4-6) as CreateFile takes them; CREATE_NEW
    // fails when the name exists, as the extended open's "create, fail if it exists" does.
    static const DWORD access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE, GENERIC_READ};
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    switch (wStyle & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        share = 0;
        break;
    case OF_SHARE_DENY_WRITE:
        share = FILE_SHARE_READ;
        break;
    case OF_SHARE_DENY_READ:
        share = FILE_SHARE_WRITE;
        break;
    default:
        break;
    }
    HANDLE file = CreateFileA(lpPath, access[wStyle & 3], share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // An HFILE of Win32's OpenFile is its handle, so _lwrite and _lclose take this one too.
    return file == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(reinterpret_cast<intptr_t>(file));
}

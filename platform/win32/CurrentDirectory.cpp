/*
 * CurrentDirectory.cpp -- the DOS current drive and the current directory of each drive. Win32 has
 * one current directory; it keeps the others in the hidden environment entries "=X:", which is how
 * SetCurrentDirectory("X:") finds the directory of drive X again. Changing the directory of another
 * drive therefore only updates its entry, and the current drive stays what it is, as in DOS.
 */
#include <cstring>

#include <windows.h>

namespace {

constexpr int DriveCount = 26;   // A to Z

char currentLetter()
{
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof current, current);
    return length >= 2 && length < sizeof current && current[1] == ':' ? static_cast<char>(current[0] & ~0x20) : 0;
}

bool isDirectory(LPCSTR path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

int WINAPI DosGetCurrentDrive(void)
{
    char letter = currentLetter();
    return letter ? letter - 'A' + 1 : 0;
}

BOOL WINAPI DosSetCurrentDrive(int nDrive)
{
    if (nDrive < 1 || nDrive > DriveCount)
        return FALSE;
    char drive[] = "A:";
    drive[0] = static_cast<char>('A' + nDrive - 1);
    return SetCurrentDirectoryA(drive);
}

BOOL WINAPI DosChangeDirectory(LPCSTR lpPath)
{
    char full[MAX_PATH];
    if (!lpPath || !*lpPath)
        return FALSE;
    DWORD length = GetFullPathNameA(lpPath, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full || full[1] != ':' || !isDirectory(full))
        return FALSE;
    char letter = static_cast<char>(full[0] & ~0x20);
    if (letter == currentLetter())
        return SetCurrentDirectoryA(full);
    char entry[] = "=A:";
    entry[1] = letter;
    return SetEnvironmentVariableA(entry, full);
}

BOOL WINAPI DosGetCurrentDirectory(int nDrive, LPSTR lpBuffer, int nSize)
{
    char full[MAX_PATH];
    if (nDrive < 0 || nDrive > DriveCount || !lpBuffer || nSize <= 0)
        return FALSE;
    char drive[] = "A:.";
    drive[0] = nDrive == 0 ? currentLetter() : static_cast<char>('A' + nDrive - 1);
    DWORD length = GetFullPathNameA(drive, sizeof full, full, nullptr);
    if (!drive[0] || length == 0 || length >= sizeof full)
        return FALSE;
    // "X:\DIR" without a closing backslash, but the root keeps its own.
    if (length > 3 && full[length - 1] == '\\')
        full[--length] = '\0';
    if (length + 1 > static_cast<DWORD>(nSize))
        return FALSE;
    std::memcpy(lpBuffer, full, length + 1);
    return TRUE;
}

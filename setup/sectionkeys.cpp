/*
 * sectionkeys.cpp -- reads all key names of a section into a global memory block that grows until
 * the list fits.
 */
#include "setup.h"

/* First size of the key list; it doubles while the list comes back cut. */
#define KEY_LIST_FIRST_SIZE 256

static int CountNames(LPCSTR lpList)
{
    int count = 0;
    while (*lpList) {
        count++;
        lpList += lstrlen(lpList) + 1;
    }
    return count;
}

HGLOBAL ReadSectionKeys(LPCSTR lpFile, LPCSTR lpSection, int* lpCount)
{
    /* The size is a signed 16-bit number, as it was on Windows 3.1: doubling 16384 gives a negative
     * size that no block can have, so a list longer than 16384 bytes fails. */
    SHORT size = KEY_LIST_FIRST_SIZE;

    for (;;) {
        if (size <= 0)
            return 0;
        HGLOBAL hKeys = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)(LONG)size);
        if (!hKeys)
            return 0;
        LPSTR lpKeys = (LPSTR)GlobalLock(hKeys);
        if (!lpKeys) {
            GlobalFree(hKeys);
            return 0;
        }
        int copied = GetPrivateProfileString(lpSection, NULL, "", lpKeys, size, lpFile);
        int count = CountNames(lpKeys);
        GlobalUnlock(hKeys);

        if (copied <= 1) {
            GlobalFree(hKeys);
            return 0;
        }
        if (copied == size - 2) {
            GlobalFree(hKeys);
            size = (SHORT)(size * 2);
            continue;
        }
        if (lpCount)
            *lpCount = count;
        return hKeys;
    }
}

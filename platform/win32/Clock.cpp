/*
 * Clock.cpp -- the local clock as the C library's localtime() gives it.
 */
#include <windows.h>

void WINAPI DosGetLocalTime(struct tm* lpTime)
{
    if (!lpTime)
        return;
    time_t now = time(nullptr);
    if (struct tm* local = localtime(&now))
        *lpTime = *local;
}

/*
 * Beep.cpp -- MessageBeep: the sound a program makes instead of a message. It rings the display's
 * bell (nothing without a display) and is recorded in the trace ({"ev":"beep","type":N}) so that
 * runs without a person can see it.
 */
#include <windows.h>

#include "kernel/Trace.h"
#include "user/HostDisplay.h"

void WINAPI MessageBeep(UINT uType)
{
    mv::kernel::TraceEvent("beep").num("type", uType).emit();
    mv::user::hostDisplay().bell();
}

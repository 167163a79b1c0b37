/*
 * DosStamp.h -- file times in the DOS layout: local time, a date word and a time word with
 * two-second steps. DOS kept local times; Win32 keeps UTC, so every conversion goes through the
 * local time zone.
 */
#pragma once

#include <windows.h>

namespace mv::win32 {

bool dosStampOf(const FILETIME& utc, WORD* date, WORD* time);
bool fileTimeOf(WORD date, WORD time, FILETIME* utc);
// True for paths that hold a wildcard, which no DOS status or change call accepts.
bool hasWildcard(LPCSTR path);

} // namespace mv::win32

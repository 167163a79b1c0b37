/*
 * mvplatform.h -- calls of this platform layer that Windows does not have: attaching a process to a
 * machine, mapping DOS paths to host paths, and hooks for tests. Programs of the suite do not use it;
 * the profile services, the tools and the tests do.
 */
#ifndef MV_PLATFORM_H
#define MV_PLATFORM_H

#include <stddef.h>
#include <time.h>

#include "windows.h"

MV_BEGIN_DECLS

/* Makes this process run on the machine in host folder lpHostDir: a missing or empty folder becomes a
 * new default machine. Resets the process's current drive (C:) and directories. FALSE on error; the
 * reason is then in MvLastError(). */
BOOL MvUseMachine(const char* lpHostDir);
const char* MvLastError(void);

/* Host path of a DOS path: an absolute DOS path or one relative to the current drive and directory.
 * Every existing component is matched without regard to case; components that do not exist yet keep
 * their spelling. FALSE when the drive is unknown or the result does not fit. */
BOOL MvDosToHostPath(LPCSTR lpDosPath, char* lpHostPath, size_t nSize);
/* DOS path of a host path that lies on one of the machine's drives; FALSE for any other path. */
BOOL MvHostToDosPath(const char* lpHostPath, LPSTR lpDosPath, int nSize);

/* Appends the trace of this process to lpHostFile from now on (NULL: no trace). */
void MvSetTraceFile(const char* lpHostFile);

/* Tests: a fixed local clock for DosGetLocalTime (NULL returns to the real clock). */
void MvSetTestClock(const struct tm* lpTime);

MV_END_DECLS

#endif

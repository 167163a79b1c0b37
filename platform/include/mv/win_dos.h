/*
 * win_dos.h -- the DOS and machine services that Windows 3.1 programs reach through interrupts,
 * I/O ports and the C run-time of their compiler, given here as plain calls.
 *
 * Paths are DOS paths (drive letter, colon, backslashes), resolved through the machine's drive map.
 * Drive numbers are 1 for A; drive indexes (GetDriveType, DosCdromDriveCheck) are 0 for A.
 *
 * The basic types come from the windows.h that includes this header: this layer's own on Linux, the
 * compiler's on Windows, where platform/win32/ implements these calls on Win32.
 */
#ifndef MV_WIN_DOS_H
#define MV_WIN_DOS_H

#include <stdio.h>
#include <time.h>

#include "win_decls.h"

MV_BEGIN_DECLS

/* File attributes as DOS keeps them. */
#define DOS_ATTR_READONLY 0x01
#define DOS_ATTR_HIDDEN 0x02
#define DOS_ATTR_SYSTEM 0x04
#define DOS_ATTR_DIRECTORY 0x10
#define DOS_ATTR_ARCHIVE 0x20

typedef struct tagDOSFILESTATUS {
    WORD attributes; /* DOS_ATTR_ bits; DOS_ATTR_DIRECTORY for a directory */
    DWORD size;      /* bytes; files above 4 GiB report 0xFFFFFFFF */
    WORD date;       /* DOS date: (year - 1980) << 9 | month << 5 | day */
    WORD time;       /* DOS time: hour << 11 | minute << 5 | second / 2 */
} DOSFILESTATUS;

/* Status of a path; FALSE when it does not exist or holds a wildcard (? or *). */
BOOL WINAPI DosGetFileStatus(LPCSTR lpPath, DOSFILESTATUS* lpStatus);
BOOL WINAPI DosSetFileAttributes(LPCSTR lpPath, WORD wAttributes);
BOOL WINAPI DosMakeDirectory(LPCSTR lpPath);   /* one level; the parent must exist */
BOOL WINAPI DosRemoveDirectory(LPCSTR lpPath);
BOOL WINAPI DosDeleteFile(LPCSTR lpPath);      /* fails on read-only files, as DOS does */
/* Gives a file a new name on the same drive, in its directory or another; fails when the new name
 * exists, as DOS does. A file renamed to a program name (.EXE, .COM, .BAT, .PIF) can be started. */
BOOL WINAPI DosRenameFile(LPCSTR lpOldPath, LPCSTR lpNewPath);
/* Extended open (int 21h, 6Ch) with the action "create, fail if the file exists": makes a new file
 * and opens it with the access and sharing bits of wStyle (OpenFile's OF_READ ... OF_SHARE_ ...) in
 * one step, so no other program can take the name or open the file in between. HFILE_ERROR when
 * the name is taken (in any letter case), its directory is missing or the drive takes no files. */
HFILE WINAPI DosCreateNewFile(LPCSTR lpPath, UINT wStyle);
BOOL WINAPI DosGetFileTime(HFILE hFile, WORD* lpDate, WORD* lpTime);
BOOL WINAPI DosSetFileTime(HFILE hFile, WORD wDate, WORD wTime);

/* Buffered binary streams on DOS paths (mode as fopen: "rb", "wb", ...; "wbx" creates the file only
 * when it does not exist yet). Close with fclose. */
FILE* WINAPI DosOpenStream(LPCSTR lpPath, const char* lpMode);

/* Drives. */
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
UINT WINAPI GetDriveType(int nDrive);
/* Get Device Parameters (int 21h, 440Dh, category 08h, minor 60h): fills a 36-byte block whose byte 1
 * is the device type (0-4, 7, 8 diskettes; 5 fixed disk). FALSE when the request fails. */
BOOL WINAPI DosGetDeviceParameters(int nDrive, BYTE lpBlock[36]);
/* The CD-ROM extension's drive check (int 2Fh, 150Bh): *lpSignature is 0xADAD when the extension is
 * present; the result is non-zero when drive index nDriveIndex is a CD-ROM drive. */
WORD WINAPI DosCdromDriveCheck(int nDriveIndex, WORD* lpSignature);
typedef struct tagDOSDISKFREE {
    WORD totalClusters;
    WORD availableClusters;
    WORD sectorsPerCluster;
    WORD bytesPerSector;
} DOSDISKFREE;
BOOL WINAPI DosGetDiskFree(int nDrive, DOSDISKFREE* lpFree);   /* nDrive 0: the current drive */
int WINAPI DosGetCurrentDrive(void);                           /* 1 for A */
BOOL WINAPI DosSetCurrentDrive(int nDrive);                    /* 1 for A */
BOOL WINAPI DosChangeDirectory(LPCSTR lpPath);                 /* on the path's drive, or the current one */
BOOL WINAPI DosGetCurrentDirectory(int nDrive, LPSTR lpBuffer, int nSize); /* "X:\DIR"; nDrive 0 current */

/* Real-time-clock CMOS: the byte of register nRegister, as ports 0x70 and 0x71 give it. */
BYTE WINAPI DosReadCmos(BYTE nRegister);
/* The local clock, as localtime() gives it. */
void WINAPI DosGetLocalTime(struct tm* lpTime);

MV_END_DECLS

#endif

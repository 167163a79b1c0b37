/*
 * kodalo.h -- the loader's program-wide state and the operations its driver and its file
 * installation share.
 *
 * The driver (kodalo.cpp) fills loaderDirectory and targetDirectory once per run; InstallEntry
 * (install.cpp) builds every source and target path from them.
 */
#ifndef KODALO_KODALO_H
#define KODALO_KODALO_H

#include <windows.h>

/* Buffer of the entry's file name: at most 255 characters and the terminator. */
#define ENTRY_NAME_BUFFER 256
/* Buffer of the command line or document path started from targetDirectory. */
#define START_BUFFER 256

extern HINSTANCE loaderInstance;
extern char loaderDirectory[];
extern char manifestPath[];
extern char targetDirectory[];
extern char sectionName[];
extern BOOL sectionGiven;
extern HCURSOR previousCursor;

/* Puts one manifest entry into targetDirectory: expanded when compressed, copied otherwise; the
 * source lies in loaderDirectory, or in its parent when fromParent. 1 or 0. */
int InstallEntry(LPCSTR name, int compressed, int fromParent);
/* Expands the zlib stream in source into target. keep: an existing target makes it fail. 1 or 0. */
int ExpandFile(LPCSTR source, LPCSTR target, int keep);
/* Copies source to target byte for byte. keep: an existing target makes it fail. 1 or 0. */
int CopyPlainFile(LPCSTR source, LPCSTR target, int keep);

#endif

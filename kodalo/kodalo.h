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
/* The longest path OpenFile takes: its OFSTRUCT holds the full name in 128 bytes. */
#define OPEN_PATH_LIMIT (OFS_MAXPATHNAME - 1)

extern HINSTANCE loaderInstance;
extern char loaderDirectory[];
extern char manifestPath[];
extern char targetDirectory[];
extern char sectionName[];
extern BOOL sectionGiven;
extern HCURSOR previousCursor;
/* Field 1 of "exec" (a command line), or of "shell" when startIsShell (a document), expanded;
 * empty when the section has neither. */
extern char startField[];
extern BOOL startIsShell;
/* Entries that could not be put in place, the first of them, and whether one of them is the
 * program or document startField names. */
extern int failedEntries;
extern char firstFailedEntry[];
extern BOOL startEntryFailed;

/* The program of startField (its text up to the first blank), or the document, into out
 * (PATH_BUFFER bytes). */
void StartProgramName(LPSTR out);
/* Starts startField from targetDirectory: 0 when it tried, -1 when there is nothing to start or
 * the command line does not fit its buffer. */
int StartInstaller(void);
/* Tells the user that entries could not be put in place and starts the installer only when it
 * is there, was not one of them, and the user asks for it. */
void ReportFailedEntries(void);

/* Puts one manifest entry into targetDirectory: expanded when compressed, copied otherwise; the
 * source lies in loaderDirectory, or in its parent when fromParent. 1 or 0. */
int InstallEntry(LPCSTR name, int compressed, int fromParent);
/* Expands the zlib stream in source into target. keep: an existing target makes it fail. 1 or 0. */
int ExpandFile(LPCSTR source, LPCSTR target, int keep);
/* Copies source to target byte for byte. keep: an existing target makes it fail. 1 or 0. */
int CopyPlainFile(LPCSTR source, LPCSTR target, int keep);

/* Creates a free scratch file beside target (in target's directory), opened with the access and
 * sharing of style (OpenFile's bits), and puts its path into scratch (PATH_BUFFER bytes). The open
 * handle, or HFILE_ERROR; then scratch is empty and nothing was created. */
HFILE CreateScratchFile(LPCSTR target, LPSTR scratch, UINT style);
/* The same, closed again at once: the name is reserved for a later open. 1 or 0. */
int ReserveScratchFile(LPCSTR target, LPSTR scratch);
/* Gives the complete scratch file target's name, replacing an earlier target only when that
 * succeeds. 1 or 0; either way no scratch file is left, and on 0 an earlier target is as it was. */
int PutScratchInPlace(LPCSTR scratch, LPCSTR target);

#endif

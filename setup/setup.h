/*
 * setup.h -- the setup launcher: the operations of the program and the values they share.
 *
 * setup opens no window. It reads "mvsetup.ini" beside itself, picks the operating-system
 * directory, the disk set and the language directory that fit the running Windows, and starts that
 * copy of the menu program with its own command line. Every failure is reported by exclamation
 * beeps only: two, or three for an unsupported Windows version.
 */
#ifndef SETUP_SETUP_H
#define SETUP_SETUP_H

#include <windows.h>

/* Every path and settings value lives in a buffer of this many bytes (259 characters and the
 * terminator). */
#define SETUP_TEXT_SIZE 260
/* Buffer of the country code read from WIN.INI. */
#define SETUP_COUNTRY_SIZE 16
/* Buffer of a window's class name or caption while the windows are enumerated. */
#define SETUP_WINDOW_TEXT_SIZE 256

/* The instance of the running setup and the command line it received, kept by WinMain. */
extern HINSTANCE setupInstance;
extern char savedCommandLine[SETUP_TEXT_SIZE];
/* The command line did not fit into savedCommandLine; the menu is then not started. */
extern BOOL commandLineTooLong;

/* The whole run: choose, build the menu's path, start it, or beep. */
void LaunchMenu(void);

/* The program's directory (ending in a backslash or a colon), followed by lpName when given; a
 * name that does not fit is replaced by "?", so that the result names nothing. */
void GetModuleDirectory(HINSTANCE hInstance, LPCSTR lpName, LPSTR lpBuffer, int nSize);
BOOL IsExistingDirectory(LPCSTR lpPath, BOOL bCreate);
BOOL IsExistingFile(LPCSTR lpPath);

/* All key names of a section, each NUL-ended, in a moveable global block, or 0 when the section
 * has no keys or the list does not fit into 16384 bytes. The caller locks, walks and frees it. */
HGLOBAL ReadSectionKeys(LPCSTR lpFile, LPCSTR lpSection, int* lpCount);

/* Whether some top-level window's class name contains lpClass, or (without lpClass) its caption
 * contains lpCaption, letters compared without regard to case. */
BOOL AnyWindowMatches(LPCSTR lpCaption, LPCSTR lpClass);
BOOL ContainsNoCase(LPCSTR lpText, LPCSTR lpPart);
/* Whether a Chinese-language shell runs: a caption with "richwin" or a class with "chinesestar". */
BOOL ChineseShellRunning(void);

#endif

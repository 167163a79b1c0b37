/*
 * filehelp.h -- the file helpers of the support library: is this an ordinary file, make sure of
 * a directory, delete a file even when it is read-only, carry one file's date and time over to
 * another, and the attribute test the deletion uses.
 *
 * They answer yes or no and never show anything. Each works on its own 260-byte copy of the path;
 * a path that does not fit in it is answered with 0 rather than acted on in a cut form, so that a
 * shortened name can never reach a different file.
 */
#ifndef MV_COMMON_FILEHELP_H
#define MV_COMMON_FILEHELP_H

#include <windows.h>

/* Codes of TestFileAttribute. */
#define FILE_TEST_READONLY 0x01  /* read-only? 1 or 0 */
#define FILE_TEST_DIRECTORY 0x10 /* a directory? */
#define FILE_TEST_FILE 0x20      /* an ordinary file? */
#define FILE_TEST_FILE_ALT 0x80  /* an ordinary file? (the same question) */

/* Non-zero for an existing ordinary file; 0 for a directory, a wildcard name or a bare drive. */
int FileExists(LPCSTR path);
/* 1 if path is (now) a directory; create non-zero allows making it (one level). */
int EnsureDirectory(LPCSTR path, int create);
/* 1 if the file was deleted (its read-only attribute is cleared first). */
int RemoveFile(LPCSTR path);
/* 1 if both files exist; the source's last-write date and time are then given to dest. */
int CopyFileTime(LPCSTR source, LPCSTR dest);
/* Answers one of the FILE_TEST_ questions; 0 for any other code or an unreadable status. */
int TestFileAttribute(LPCSTR path, DWORD code);

#endif

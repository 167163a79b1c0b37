/*
 * paths.h -- DOS path operations of the support library: trailing backslashes, the parent
 * directory, rebuilding a path from chosen parts (drive, directory, base name, extension), and
 * whether a relative name stays inside the directory it is joined to.
 *
 * Paths use the backslash as separator and may start with a drive letter and a colon. Every
 * operation works in place on a caller buffer (260 bytes in the programs) and returns it.
 */
#ifndef MV_COMMON_PATHS_H
#define MV_COMMON_PATHS_H

#include <windows.h>

/* The size of every path and settings buffer of the programs, terminator included. */
#define PATH_BUFFER 260

/* Flags of BuildPathFromParts, tested in the order listed. */
#define PATH_DRIVE 0x01       /* append the drive part ("C:") */
#define PATH_DIR 0x02         /* append the directory part ("\WIN\SYSTEM\") */
#define PATH_NAME 0x04        /* append the base name */
#define PATH_EXT 0x08         /* append the extension, dot included */
#define PATH_RESET 0x10       /* empty the output before appending */
#define PATH_STRIP_SLASH 0x20 /* remove one trailing backslash */
#define PATH_ADD_SLASH 0x40   /* make the result end in a backslash */

/* Removes one trailing backslash, if any. */
LPSTR StripTrailingBackslash(LPSTR path);
/* Appends a backslash unless the text already ends in one (an empty text becomes "\"). */
LPSTR AppendBackslash(LPSTR path, int size);
/* C:\A\B\ -> C:\A, C:\A -> C:, C:\ -> C:; two characters or fewer stay; no backslash -> "". */
LPSTR ParentDirectory(LPSTR path);
/* out (size bytes) = directory, a backslash when it does not end in one, name. When the whole
 * text does not fit, out is left empty and the answer is 0: a cut path would name another file. */
int JoinPath(LPSTR out, int size, LPCSTR directory, LPCSTR name);
/* Appends the parts of source that flags choose to out (size bytes); source may be out. */
LPSTR BuildPathFromParts(LPCSTR source, LPSTR out, int size, WORD flags);
/* 1 when name, joined to a directory, names something inside it: no drive, no leading backslash,
 * no ".." among its parts (subile is inside; ..ile, C:file and ile are not). */
int StaysInsideDirectory(LPCSTR name);

#endif

/*
 * scratch.cpp -- the scratch files that let an entry replace its target all or nothing.
 *
 * A file is written under a scratch name beside its target and takes the target's name only once
 * it is whole and closed, so a cut stream, a bad copy or a full disk never leaves a damaged file
 * under the name the installer is started by, and an earlier good copy stays until the new one
 * is complete. Scratch names are "~KDnnnn.TMP" (four hex digits): recognisably the loader's, and
 * short enough for every directory the 8.3 names of DOS allow.
 */
#include "kodalo.h"

#include <mvcommon.h>

/* How many scratch names a directory offers before the loader gives up: every one of four hex
 * digits, so that debris of earlier, killed runs never blocks a new one. */
#define SCRATCH_NAMES 0x10000

static const char HEX_DIGITS[] = "0123456789ABCDEF";

/* out = "~KD", number as four hex digits, ".TMP". */
static void FormatScratchName(LPSTR out, unsigned number)
{
    out[0] = '~';
    out[1] = 'K';
    out[2] = 'D';
    for (int digit = 0; digit < 4; digit++)
        out[3 + digit] = HEX_DIGITS[(number >> (12 - 4 * digit)) & 0xF];
    lstrcpy(out + 7, ".TMP");
}

HFILE CreateScratchFile(LPCSTR target, LPSTR scratch, UINT style)
{
    char directory[PATH_BUFFER];
    char name[16];

    lstrcpyn(directory, target, sizeof directory);
    ParentDirectory(directory);
    for (unsigned number = 0; number < SCRATCH_NAMES; number++) {
        FormatScratchName(name, number);
        if (!JoinPath(scratch, PATH_BUFFER, directory, name) || lstrlen(scratch) > OPEN_PATH_LIMIT)
            break;
        /* The target itself, when an entry happens to be named like a scratch file. */
        if (lstrcmpi(scratch, target) == 0)
            continue;
        /* Created only when still free, so two loaders sharing the directory never share a name;
         * the creation itself tells a taken name. */
        HFILE file = DosCreateNewFile(scratch, style);
        if (file != HFILE_ERROR)
            return file;
        if (!FileExists(scratch))
            break;   /* not taken by another loader: the directory refuses new files */
    }
    scratch[0] = '\0';
    return HFILE_ERROR;
}

int ReserveScratchFile(LPCSTR target, LPSTR scratch)
{
    HFILE file = CreateScratchFile(target, scratch, OF_WRITE);
    if (file == HFILE_ERROR)
        return 0;
    _lclose(file);
    return 1;
}

int PutScratchInPlace(LPCSTR scratch, LPCSTR target)
{
    char earlier[PATH_BUFFER];

    /* The rename takes only a free name, so a target that is not there yet needs nothing more. */
    if (DosRenameFile(scratch, target))
        return 1;
    if (!FileExists(target)) {
        RemoveFile(scratch);
        return 0;
    }
    /* The earlier file steps aside under a scratch name of its own and comes back when the new
     * one cannot take its place. */
    if (!ReserveScratchFile(target, earlier) || !RemoveFile(earlier) || !DosRenameFile(target, earlier)) {
        if (earlier[0] != '\0')
            RemoveFile(earlier);
        RemoveFile(scratch);
        return 0;
    }
    if (!DosRenameFile(scratch, target)) {
        DosRenameFile(earlier, target);
        RemoveFile(scratch);
        return 0;
    }
    RemoveFile(earlier);
    return 1;
}

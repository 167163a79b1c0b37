/*
 * install.cpp -- putting one manifest entry into the temporary directory: InstallEntry builds
 * the source and target paths, ExpandFile expands a zlib stream, CopyPlainFile copies byte for
 * byte.
 *
 * All three answer 1 or 0 and show nothing. Expansion runs through two static 4096-byte buffers
 * shared by every expansion; the plain copy moves its data through one global block per copy.
 * Both write a scratch file beside the target, give it the source's date and time, and give it
 * the target's name only when it is whole (scratch.cpp), so the target appears complete and
 * dated at once; a failure leaves an earlier target as it was and no scratch file behind.
 */
#include "kodalo.h"

#include <stdio.h>
#include <zlib.h>

#include <mvcommon.h>

/* Size of each expansion buffer: compressed input and expanded output move in such pieces. */
#define EXPAND_PIECE 4096
/* The transfer block of the plain copy, and the most one read moves into it. */
#define COPY_BLOCK 32010
#define COPY_PIECE 32000

static Bytef InputBuffer[EXPAND_PIECE];
static Bytef OutputBuffer[EXPAND_PIECE];

int InstallEntry(LPCSTR name, int compressed, int fromParent)
{
    char entryName[ENTRY_NAME_BUFFER];
    char sourceDirectory[PATH_BUFFER];
    char source[PATH_BUFFER];
    char target[PATH_BUFFER];

    /* A name longer than its buffer fails the entry rather than installing a cut name; so does
     * one that would leave the temporary directory: a manifest on a CD is outside input, and an
     * entry such as ..\WINDOWS\WIN.INI would otherwise replace a file of the machine. */
    if (!name || lstrlen(name) > ENTRY_NAME_BUFFER - 1 || !StaysInsideDirectory(name))
        return 0;
    lstrcpyn(entryName, name, sizeof entryName);

    /* The source lies beside the loader, or one directory up. */
    lstrcpyn(sourceDirectory, loaderDirectory, sizeof sourceDirectory);
    if (fromParent)
        ParentDirectory(sourceDirectory);
    if (!JoinPath(source, sizeof source, sourceDirectory, entryName))
        return 0;
    if (compressed && entryName[0] != '\0')
        source[lstrlen(source) - 1] = 'z';

    if (!JoinPath(target, sizeof target, targetDirectory, entryName))
        return 0;
    /* Paths that OpenFile cannot take fail here, before anything is written: the copy and the
     * file dates go through it. */
    if (lstrlen(source) > OPEN_PATH_LIMIT || lstrlen(target) > OPEN_PATH_LIMIT)
        return 0;

    if (!FileExists(source))
        return 0;

    if (compressed)
        return ExpandFile(source, target, FALSE);
    return CopyPlainFile(source, target, FALSE);
}

/* Gives the complete scratch file the source's date and time, then the target's name. */
static int PlaceWithDate(LPCSTR scratch, LPCSTR source, LPCSTR target)
{
    CopyFileTime(source, scratch);
    return PutScratchInPlace(scratch, target);
}

/* The plain copy dates its scratch file through the two handles it already holds: the same
 * carrying over as CopyFileTime's, without opening both files again. */
static void CopyHandleTime(HFILE source, HFILE scratch)
{
    WORD date, time;
    if (DosGetFileTime(source, &date, &time))
        DosSetFileTime(scratch, date, time);
}

/* Writes what inflate put into OutputBuffer and makes the whole buffer free again; 0 when the
 * target took fewer bytes. */
static int WritePendingOutput(z_stream* stream, FILE* target)
{
    size_t pending = EXPAND_PIECE - stream->avail_out;
    if (pending > 0 && fwrite(OutputBuffer, 1, pending, target) < pending)
        return 0;
    stream->next_out = OutputBuffer;
    stream->avail_out = EXPAND_PIECE;
    return 1;
}

/* Runs inflate over the whole source: the reading phase with Z_NO_FLUSH while input comes, then
 * the finishing phase with Z_FINISH. 1 only when the stream reached its end (Z_STREAM_END). */
static int InflateStream(z_stream* stream, FILE* source, FILE* target)
{
    int code = Z_OK;

    /* Reading phase. */
    do {
        if (stream->avail_in == 0) {
            size_t got = fread(InputBuffer, 1, EXPAND_PIECE, source);
            if (got == 0)
                break;
            stream->next_in = InputBuffer;
            stream->avail_in = (uInt)got;
        }
        code = inflate(stream, Z_NO_FLUSH);
        if (!WritePendingOutput(stream, target))
            return 0;
    } while (code == Z_OK);

    /* Finishing phase. */
    do {
        code = inflate(stream, Z_FINISH);
        if (!WritePendingOutput(stream, target))
            return 0;
    } while (code == Z_OK);

    /* A cut stream, bad data, a wrong check value or a dictionary request is failure. */
    return code == Z_STREAM_END;
}

int ExpandFile(LPCSTR source, LPCSTR target, int keep)
{
    char scratch[PATH_BUFFER];
    z_stream stream;
    int expanded = 0;

    /* An existing target is replaced only at the end, by a complete file. */
    if (keep && FileExists(target))
        return 0;
    if (!FileExists(source))
        return 0;

    FILE* in = DosOpenStream(source, "rb");
    if (!in)
        return 0;
    FILE* out = ReserveScratchFile(target, scratch) ? DosOpenStream(scratch, "wb") : NULL;
    if (!out) {
        fclose(in);
        if (scratch[0] != '\0')
            RemoveFile(scratch);
        return 0;
    }

    /* Zlib's default memory functions; a failed initialisation is a failed expansion. */
    stream.next_in = InputBuffer;
    stream.avail_in = 0;
    stream.next_out = OutputBuffer;
    stream.avail_out = EXPAND_PIECE;
    stream.zalloc = Z_NULL;
    stream.zfree = Z_NULL;
    stream.opaque = Z_NULL;
    if (inflateInit(&stream) == Z_OK) {
        expanded = InflateStream(&stream, in, out);
        inflateEnd(&stream);
    }
    fclose(in);
    /* The stream writes in pieces of its own; what it could not write on closing fails too. */
    if (fclose(out) != 0)
        expanded = 0;

    if (!expanded) {
        RemoveFile(scratch);
        return 0;
    }
    return PlaceWithDate(scratch, source, target);
}

/* Steps 4 and 5 of the plain copy: moves everything from in to out through one global block;
 * 0 when the block cannot be had or a read or write fails. */
static int CopyThroughBlock(HFILE in, HFILE out)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, COPY_BLOCK);
    if (!block)
        return 0;
    LPSTR data = (LPSTR)GlobalLock(block);
    int copied = data != NULL;
    /* A read shorter than a whole piece (0 included) is the last one. */
    UINT got = COPY_PIECE;
    while (copied && got == COPY_PIECE) {
        got = _lread(in, data, COPY_PIECE);
        copied = got != (UINT)HFILE_ERROR && _lwrite(out, data, got) == got;
    }
    if (data)
        GlobalUnlock(block);
    GlobalFree(block);
    return copied;
}

int CopyPlainFile(LPCSTR source, LPCSTR target, int keep)
{
    char scratch[PATH_BUFFER];
    OFSTRUCT sourceInfo;

    HFILE in = OpenFile(source, &sourceInfo, OF_READ | OF_SHARE_DENY_WRITE);
    if (in == HFILE_ERROR)
        return 0;
    /* An existing target is replaced only at the end, by a complete file. */
    if (keep && FileExists(target)) {
        _lclose(in);
        return 0;
    }
    /* The target's stand-in is created for writing, denying others every access, as the target
     * itself would be; creation and open are one step. */
    HFILE out = CreateScratchFile(target, scratch, OF_WRITE | OF_SHARE_EXCLUSIVE);
    if (out == HFILE_ERROR) {
        _lclose(in);
        return 0;
    }
    int copied = CopyThroughBlock(in, out);
    if (copied)
        CopyHandleTime(in, out);
    /* A file whose closing fails may have lost what was written last. */
    _lclose(in);
    if (_lclose(out) == HFILE_ERROR)
        copied = 0;
    if (!copied) {
        RemoveFile(scratch);
        return 0;
    }
    return PutScratchInPlace(scratch, target);
}

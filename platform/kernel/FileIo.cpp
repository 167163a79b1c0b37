/*
 * FileIo.cpp -- reading, writing, seeking and closing files by HFILE, and their DOS date and time.
 *
 * _lwrite with a count of 0 cuts the file at the current position, as DOS does. Reads and writes run
 * until the whole count is moved or the host reports the end or an error, so a short count means the
 * end of the file (read) or a full disk (write). A file on a disc image is read from its extent in
 * the image, with a position of its own.
 */
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <limits>

#include <windows.h>

#include "kernel/DosTime.h"
#include "kernel/FileTable.h"
#include "kernel/HostFile.h"

using namespace mv::kernel;

namespace {

constexpr UINT ErrorCount = static_cast<UINT>(HFILE_ERROR);

UINT readDisc(DiscFile& disc, void* out, UINT count)
{
    ssize_t n = disc.image->read(*disc.entry, disc.position, out, count);
    if (n < 0)
        return ErrorCount;
    disc.position += static_cast<uint64_t>(n);
    return static_cast<UINT>(n);
}

// The position a seek asks for, from the start, the current position or the end.
int64_t seekBase(OpenDosFile& file, int origin)
{
    static constexpr int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};   // 0, 1, 2 as DOS numbers them
    if (origin == 0)
        return 0;
    if (DiscFile* disc = file.disc())
        return static_cast<int64_t>(origin == 1 ? disc->position : disc->entry->size);
    return lseek(file.fd(), 0, origins[origin]);
}

} // namespace

UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes)
{
    OpenDosFile* file = openFiles().get(hFile);
    if (!file || !file->canRead() || (!lpBuffer && uBytes))
        return ErrorCount;
    if (DiscFile* disc = file->disc())
        return readDisc(*disc, lpBuffer, uBytes);
    auto* out = static_cast<char*>(lpBuffer);
    size_t done = 0;
    while (done < uBytes) {
        ssize_t n = read(file->fd(), out + done, uBytes - done);
        if (n < 0 && (errno == EINTR || (errno == EAGAIN && blockAfterRefusal(file->fd()))))
            continue;
        if (n < 0)
            return done ? static_cast<UINT>(done) : ErrorCount;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

UINT WINAPI _lwrite(HFILE hFile, LPCVOID lpBuffer, UINT uBytes)
{
    OpenDosFile* file = openFiles().get(hFile);
    if (!file || !file->canWrite() || (!lpBuffer && uBytes))
        return ErrorCount;
    if (uBytes == 0) {
        off_t here = lseek(file->fd(), 0, SEEK_CUR);
        return here >= 0 && ftruncate(file->fd(), here) == 0 ? 0 : ErrorCount;
    }
    const auto* in = static_cast<const char*>(lpBuffer);
    size_t done = 0;
    while (done < uBytes) {
        ssize_t n = write(file->fd(), in + done, uBytes - done);
        if (n < 0 && (errno == EINTR || (errno == EAGAIN && blockAfterRefusal(file->fd()))))
            continue;
        if (n <= 0)
            return done ? static_cast<UINT>(done) : ErrorCount;
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin)
{
    OpenDosFile* file = openFiles().get(hFile);
    if (!file || iOrigin < 0 || iOrigin > 2)
        return HFILE_ERROR;
    int64_t base = seekBase(*file, iOrigin);
    // A position before the start or beyond what a LONG holds is refused and leaves the file alone.
    if (base < 0 || base + lOffset < 0 || base + lOffset > std::numeric_limits<LONG>::max())
        return HFILE_ERROR;
    if (DiscFile* disc = file->disc()) {
        disc->position = static_cast<uint64_t>(base + lOffset);
        return static_cast<LONG>(disc->position);
    }
    off_t position = lseek(file->fd(), base + lOffset, SEEK_SET);
    return position < 0 ? HFILE_ERROR : static_cast<LONG>(position);
}

HFILE WINAPI _lclose(HFILE hFile) { return openFiles().close(hFile) ? 0 : HFILE_ERROR; }

BOOL WINAPI DosGetFileTime(HFILE hFile, WORD* lpDate, WORD* lpTime)
{
    OpenDosFile* file = openFiles().get(hFile);
    struct stat st {};
    if (!file || (!file->disc() && fstat(file->fd(), &st) != 0))
        return FALSE;
    DosStamp stamp = dosStampOf(file->disc() ? file->disc()->entry->modified : st.st_mtime);
    if (lpDate)
        *lpDate = stamp.date;
    if (lpTime)
        *lpTime = stamp.time;
    return TRUE;
}

BOOL WINAPI DosSetFileTime(HFILE hFile, WORD wDate, WORD wTime)
{
    OpenDosFile* file = openFiles().get(hFile);
    auto when = timeOfDosStamp({wDate, wTime});
    if (!file || !when || file->onReadOnlyMedium())
        return FALSE;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;   // the access time stays as it is
    times[1].tv_sec = *when;
    times[1].tv_nsec = 0;
    return futimens(file->fd(), times) == 0;
}

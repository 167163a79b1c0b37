/*
 * LayerProbe.cpp -- a Windows program of the tests, not of the suite: it calls the services of the
 * Win32 layer whose Windows 3.1 meaning the demo CD does not show on its own (another drive's
 * directory, file attributes and dates, the drive checks, the DOS environment, the memory size) and
 * writes one "name=value" line each into the file its command line names. The Wine judge reads the
 * lines. It runs in a scratch folder C:\PROBE with E: the CD-ROM drive.
 */
#include <stdio.h>
#include <string.h>

#include <windows.h>

static FILE* out;

static void Put(const char* name, long value) { fprintf(out, "%s=%ld\n", name, value); }

static void PutText(const char* name, const char* value) { fprintf(out, "%s=%s\n", name, value); }

static void ProbeDirectories(void)
{
    char text[260];
    DosMakeDirectory("C:\\PROBE\\SUB");
    DosSetCurrentDrive(3);
    DosChangeDirectory("C:\\PROBE");
    /* Changing E:'s directory leaves the current drive C: and its directory alone. */
    Put("change_other_drive", DosChangeDirectory("E:\\ENU"));
    Put("current_drive", DosGetCurrentDrive());
    DosGetCurrentDirectory(0, text, sizeof text);
    PutText("current_directory", text);
    DosGetCurrentDirectory(5, text, sizeof text);
    PutText("e_directory", text);
    Put("small_buffer", DosGetCurrentDirectory(0, text, 4));
    Put("make_nested", DosMakeDirectory("C:\\PROBE\\NO\\SUCH"));
    Put("remove_current", DosRemoveDirectory("C:\\PROBE"));
    Put("remove_sub", DosRemoveDirectory("C:\\PROBE\\SUB"));
}

static void ProbeFiles(void)
{
    DOSFILESTATUS status;
    WORD date = 0, time = 0;
    HFILE file = _lcreat("C:\\PROBE\\FILE.TXT", 0);
    _lwrite(file, "12345", 5);
    /* 2001-02-03 04:05:06 in DOS words */
    Put("set_time", DosSetFileTime(file, (WORD)((21 << 9) | (2 << 5) | 3), (WORD)((4 << 11) | (5 << 5) | 3)));
    Put("get_time", DosGetFileTime(file, &date, &time));
    Put("date", date);
    Put("time", time);
    _lclose(file);
    Put("status", DosGetFileStatus("C:\\PROBE\\FILE.TXT", &status));
    Put("size", (long)status.size);
    Put("attributes", status.attributes);
    Put("status_date", status.date);
    Put("wildcard", DosGetFileStatus("C:\\PROBE\\*.TXT", &status));
    Put("read_only", DosSetFileAttributes("C:\\PROBE\\FILE.TXT", DOS_ATTR_READONLY));
    DosGetFileStatus("C:\\PROBE\\FILE.TXT", &status);
    Put("attributes_read_only", status.attributes);
    Put("delete_read_only", DosDeleteFile("C:\\PROBE\\FILE.TXT"));
    DosSetFileAttributes("C:\\PROBE\\FILE.TXT", 0);
    Put("delete", DosDeleteFile("C:\\PROBE\\FILE.TXT"));
    Put("status_deleted", DosGetFileStatus("C:\\PROBE\\FILE.TXT", &status));
    Put("directory_attributes", DosGetFileStatus("C:\\PROBE", &status) ? status.attributes : -1);
}

static void ProbeDrives(void)
{
    BYTE block[36];
    WORD signature = 0;
    DOSDISKFREE space;
    memset(block, 0, sizeof block);
    Put("type_c", GetDriveType(2));
    Put("type_e", GetDriveType(4));
    Put("type_q", GetDriveType(16));
    Put("parameters_c", DosGetDeviceParameters(3, block));
    Put("device_c", block[1]);
    Put("parameters_e", DosGetDeviceParameters(5, block));
    Put("cdrom_e", DosCdromDriveCheck(4, &signature));
    Put("signature", signature);
    Put("cdrom_c", DosCdromDriveCheck(2, &signature));
    Put("free_c", DosGetDiskFree(3, &space));
    Put("bytes_per_sector", space.bytesPerSector);
    Put("free_e", DosGetDiskFree(5, &space) ? space.availableClusters : -1);
}

static void ProbeSystem(void)
{
    LPCSTR entry;
    int hidden = 0, temp = 0;
    for (entry = GetDOSEnvironment(); *entry; entry += lstrlen(entry) + 1) {
        hidden += entry[0] == '=';
        temp += lstrcmpi(entry, "TEMP=C:\\TEMP") == 0;
    }
    Put("environment_hidden", hidden);
    Put("environment_temp", temp);
    Put("cmos_base", DosReadCmos(0x15) | DosReadCmos(0x16) << 8);
    Put("cmos_extended_nonzero", (DosReadCmos(0x17) | DosReadCmos(0x18)) != 0);
    HDC screen = GetDC(NULL);
    DWORD extent = GetTextExtent(screen, "Loading", 7);
    ReleaseDC(NULL, screen);
    Put("extent_nonzero", LOWORD(extent) > 0 && HIWORD(extent) > 0);
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    out = fopen(lpCmdLine, "w");
    if (!out)
        return 1;
    ProbeDirectories();
    ProbeFiles();
    ProbeDrives();
    ProbeSystem();
    fclose(out);
    return 0;
}

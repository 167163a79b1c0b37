/*
 * CdromTest.cpp -- a CD-ROM drive is read-only media: every way a program can change a file or a
 * directory fails there (OpenFile with access denied), while the same call on a fixed drive works,
 * and reading the CD works as before. The host folder behind the CD stays as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <windows.h>

#include "TempMachine.h"

namespace fs = std::filesystem;

namespace {

struct Cdrom : ::testing::Test {
    TempMachine m;
    void SetUp() override
    {
        m.mount('E', "cdrom");
        for (const char* drive : {"C:", "E:"}) {
            m.writeFile(std::string(drive) + "\\DATA\\FILE.TXT", "on the disc");
            m.writeFile(std::string(drive) + "\\DATA\\SET.INI", "[Setup]\r\nKey=Value\r\n");
            fs::create_directories(m.hostPath(std::string(drive) + "\\EMPTY"));
        }
    }
    // Every file and folder under the drive's host folder with its contents and permissions.
    std::string snapshot(const std::string& drive)
    {
        std::string all;
        for (const auto& entry : fs::recursive_directory_iterator(m.hostPath(drive + "\\"))) {
            all += entry.path().string() + " " + std::to_string(int(entry.status().permissions()));
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                all += "=" + std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }
            all += "\n";
        }
        return all;
    }
};

WORD openError(const std::string& path, UINT style)
{
    OFSTRUCT of{};
    HFILE file = OpenFile(path.c_str(), &of, style);
    if (file == HFILE_ERROR)
        return of.nErrCode;
    if (!(style & (OF_DELETE | OF_EXIST)))
        _lclose(file);
    return 0;
}

bool streamOpens(const std::string& path, const char* mode)
{
    FILE* stream = DosOpenStream(path.c_str(), mode);
    if (stream)
        std::fclose(stream);
    return stream != nullptr;
}

bool setsFileTime(const std::string& path)
{
    HFILE file = _lopen(path.c_str(), OF_READ);
    if (file == HFILE_ERROR)
        return false;
    BOOL ok = DosSetFileTime(file, (10 << 9) | (1 << 5) | 1, 0);
    _lclose(file);
    return ok;
}

} // namespace

TEST_F(Cdrom, OpenFileRefusesEveryChangeWithAccessDenied)
{
    struct Case {
        const char* file;
        UINT style;
        WORD cdError;   // nErrCode on E:; the same call on C: succeeds
    } cases[] = {
        {"\\DATA\\FILE.TXT", OF_READ, 0},
        {"\\DATA\\FILE.TXT", OF_READ | OF_EXIST, 0},
        {"\\DATA\\FILE.TXT", OF_READ | OF_SHARE_DENY_WRITE, 0},
        {"\\DATA\\FILE.TXT", OF_WRITE, 5},
        {"\\DATA\\FILE.TXT", OF_READWRITE, 5},
        {"\\DATA\\FILE.TXT", OF_CREATE, 5},          // would empty the file
        {"\\DATA\\NEW.TXT", OF_CREATE | OF_WRITE, 5},
        {"\\DATA\\FILE.TXT", OF_DELETE, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " style " + std::to_string(c.style));
        EXPECT_EQ(openError(std::string("E:") + c.file, c.style), c.cdError);
        EXPECT_EQ(openError(std::string("C:") + c.file, c.style), 0);
        m.writeFile(std::string("C:") + c.file, "on the disc");   // what the fixed-drive call changed
    }
    EXPECT_EQ(openError("E:\\DATA\\MISSING.TXT", OF_READ), 2);   // reads report as before
    EXPECT_EQ(openError("E:\\DATA\\FILE.TXT", OF_PARSE), 0);
}

// Nobody writes a CD, so sharing guards nothing there: readers that deny others share the disc
// as they do on a disc image, while the same opens on a fixed drive keep each other out.
TEST_F(Cdrom, ReadersShareTheDiscWhateverTheyDeny)
{
    for (const char* drive : {"E:", "C:"}) {
        std::string path = std::string(drive) + "\\DATA\\FILE.TXT";
        OFSTRUCT of{};
        HFILE first = OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_EXCLUSIVE);
        ASSERT_NE(first, HFILE_ERROR) << drive;
        HFILE second = OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_READ);
        EXPECT_EQ(second != HFILE_ERROR, std::string(drive) == "E:") << drive;
        if (second != HFILE_ERROR)
            _lclose(second);
        _lclose(first);
    }
}

TEST_F(Cdrom, EveryOtherWayToChangeTheDiscFails)
{
    using Call = std::function<bool(const std::string& drive)>;
    struct Case {
        const char* what;
        Call call;
        bool onCd;   // the result on E:; on C: every call succeeds
    } cases[] = {
        {"_lcreat", [](const std::string& d) {
             HFILE f = _lcreat((d + "\\DATA\\NEW.TXT").c_str(), 0);
             return f != HFILE_ERROR && _lclose(f) == 0;
         }, false},
        {"DosOpenStream rb", [](const std::string& d) { return streamOpens(d + "\\DATA\\FILE.TXT", "rb"); }, true},
        {"DosOpenStream wb", [](const std::string& d) { return streamOpens(d + "\\DATA\\NEW.TXT", "wb"); }, false},
        {"DosOpenStream ab", [](const std::string& d) { return streamOpens(d + "\\DATA\\FILE.TXT", "ab"); }, false},
        {"DosOpenStream r+b", [](const std::string& d) { return streamOpens(d + "\\DATA\\FILE.TXT", "r+b"); }, false},
        {"DosMakeDirectory", [](const std::string& d) { return DosMakeDirectory((d + "\\NEWDIR").c_str()) != 0; }, false},
        {"DosRemoveDirectory", [](const std::string& d) { return DosRemoveDirectory((d + "\\EMPTY").c_str()) != 0; }, false},
        {"DosDeleteFile", [](const std::string& d) { return DosDeleteFile((d + "\\DATA\\FILE.TXT").c_str()) != 0; }, false},
        {"DosRenameFile", [](const std::string& d) {
             return DosRenameFile((d + "\\DATA\\FILE.TXT").c_str(), (d + "\\DATA\\MOVED.TXT").c_str()) != 0;
         }, false},
        {"DosSetFileAttributes", [](const std::string& d) {
             return DosSetFileAttributes((d + "\\DATA\\FILE.TXT").c_str(), DOS_ATTR_READONLY) != 0;
         }, false},
        {"DosSetFileTime", [](const std::string& d) { return setsFileTime(d + "\\DATA\\FILE.TXT"); }, false},
        {"DosGetFileStatus", [](const std::string& d) {
             DOSFILESTATUS st{};
             return DosGetFileStatus((d + "\\DATA\\FILE.TXT").c_str(), &st) && st.size == 11;
         }, true},
        {"WritePrivateProfileString", [](const std::string& d) {
             return WritePrivateProfileString("Setup", "Key", "Changed", (d + "\\DATA\\SET.INI").c_str()) != 0;
         }, false},
        {"WritePrivateProfileString new file", [](const std::string& d) {
             return WritePrivateProfileString("S", "K", "V", (d + "\\DATA\\NEW.INI").c_str()) != 0;
         }, false},
        {"WritePrivateProfileString delete key", [](const std::string& d) {
             return WritePrivateProfileString("Setup", "Key", nullptr, (d + "\\DATA\\SET.INI").c_str()) != 0;
         }, false},
        {"GetPrivateProfileString", [](const std::string& d) {
             char value[16];
             return GetPrivateProfileString("setup", "key", "", value, sizeof value, (d + "\\DATA\\SET.INI").c_str()) == 5;
         }, true},
    };
    std::string before = snapshot("E:");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call("E:"), c.onCd);
        EXPECT_TRUE(c.call("C:"));
        SetUp();   // puts back what the fixed-drive call changed
    }
    EXPECT_EQ(snapshot("E:"), before);
}

/*
 * FileTest.cpp -- OpenFile and its modes, sharing conflicts between opens (also from another
 * process), reads and writes by handle, and the DOS path services: status, attributes, dates,
 * directories, deletion and renaming.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <new>

#include <windows.h>

#include "TempMachine.h"
#include "kernel/HostFile.h"

namespace fs = std::filesystem;

namespace {

struct Files : ::testing::Test {
    TempMachine m;
    void SetUp() override
    {
        m.writeFile("C:\\DATA\\Hello.Txt", "hello world");
        m.writeFile("C:\\DATA\\LOCKED.TXT", "ro");
        fs::permissions(m.hostPath("C:\\DATA\\LOCKED.TXT"), fs::perms::owner_read | fs::perms::group_read);
    }
};

std::string contents(const fs::path& host)
{
    std::ifstream in(host, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(Files, OpenFileReportsPathsAndErrors)
{
    struct Case {
        const char* path;
        UINT style;
        bool ok;
        WORD error;
        const char* fullPath;   // szPathName afterwards, when not null
    } cases[] = {
        {"c:\\data\\hello.txt", OF_READ, true, 0, "C:\\DATA\\HELLO.TXT"},
        {"C:\\DATA\\MISSING.TXT", OF_READ, false, 2, "C:\\DATA\\MISSING.TXT"},
        {"C:\\NODIR\\MISSING.TXT", OF_READ, false, 3, nullptr},
        {"C:\\DATA\\HELLO.TXT\\X", OF_READ, false, 3, nullptr},     // a file is no directory
        {"Q:\\FILE.TXT", OF_READ, false, 3, nullptr},
        {"C:\\DATA", OF_READ, false, 5, nullptr},                   // a directory is no file
        {"C:\\DATA\\LOCKED.TXT", OF_READ, true, 0, nullptr},
        {"C:\\DATA\\LOCKED.TXT", OF_WRITE, false, 5, nullptr},      // read-only, even for root
        {"C:\\DATA\\LOCKED.TXT", OF_READWRITE, false, 5, nullptr},
        {"C:\\DATA\\LOCKED.TXT", OF_CREATE, false, 5, nullptr},
        {"C:\\DATA\\*.TXT", OF_READ, false, 2, nullptr},
        {"C:\\DATA\\HELLO.TXT", OF_EXIST, true, 0, nullptr},
        {"C:\\DATA\\NOPE.TXT", OF_EXIST, false, 2, nullptr},
        {"C:\\DATA\\..\\DATA\\.\\hello.txt", OF_PARSE, true, 0, "C:\\DATA\\HELLO.TXT"},
        {"C:\\NODIR\\NEW.TXT", OF_CREATE, false, 3, nullptr},
    };
    for (const auto& c : cases) {
        OFSTRUCT of;
        std::memset(&of, 0x55, sizeof of);
        HFILE h = OpenFile(c.path, &of, c.style);
        EXPECT_EQ(h != HFILE_ERROR, c.ok) << c.path;
        EXPECT_EQ(of.nErrCode, c.error) << c.path;
        EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
        if (c.fullPath) {
            EXPECT_STREQ(of.szPathName, c.fullPath) << c.path;
        }
        if (h > 0 && !(c.style & (OF_EXIST | OF_PARSE))) {
            EXPECT_EQ(_lclose(h), 0);
        }
    }
    // OF_REOPEN opens the file that the structure names, whatever the current directory is now.
    OFSTRUCT named{};
    ASSERT_TRUE(DosChangeDirectory("C:\\DATA"));
    HFILE first = OpenFile("hello.txt", &named, OF_READ);
    ASSERT_NE(first, HFILE_ERROR);
    _lclose(first);
    ASSERT_TRUE(DosChangeDirectory("C:\\"));
    HFILE again = OpenFile(nullptr, &named, OF_REOPEN | OF_READ);
    EXPECT_NE(again, HFILE_ERROR);
    EXPECT_STREQ(named.szPathName, "C:\\DATA\\HELLO.TXT");
    _lclose(again);

    // OF_EXIST leaves nothing open: the handle it names is closed already.
    OFSTRUCT of{};
    HFILE h = OpenFile("C:\\DATA\\HELLO.TXT", &of, OF_EXIST);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);
}

TEST_F(Files, OverlongFullPathFailsInsteadOfBeingCut)
{
    std::string dir = "C:\\" + std::string(120, 'D');
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile((dir + "\\FILE.TXT").c_str(), &of, OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 3);
    EXPECT_EQ(std::memchr(of.szPathName, '\0', sizeof of.szPathName) != nullptr, true);
}

TEST_F(Files, CreateWriteSeekReadAndTruncate)
{
    OFSTRUCT of{};
    HFILE h = OpenFile("C:\\TEMP\\OUT.BIN", &of, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_TRUE(of.fFixedDisk);
    EXPECT_EQ(_lwrite(h, "0123456789", 10), 10u);
    EXPECT_EQ(_llseek(h, 0, 1), 10);
    EXPECT_EQ(_llseek(h, -4, 2), 6);
    char buf[16] = {};
    EXPECT_EQ(_lread(h, buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "6789");
    EXPECT_EQ(_lread(h, buf, sizeof buf), 0u);   // at the end
    EXPECT_EQ(_llseek(h, -1, 0), HFILE_ERROR);    // before the start
    EXPECT_EQ(_llseek(h, 0, 3), HFILE_ERROR);     // no such origin
    // A position past what a LONG holds is refused and leaves the file where it was.
    EXPECT_EQ(_llseek(h, 0x7FFFFFFF, 0), 0x7FFFFFFF);
    EXPECT_EQ(_llseek(h, 1, 1), HFILE_ERROR);
    EXPECT_EQ(_llseek(h, 0, 1), 0x7FFFFFFF);
    EXPECT_EQ(_llseek(h, 3, 0), 3);
    EXPECT_EQ(_lwrite(h, "", 0), 0u);             // a count of 0 cuts the file here
    EXPECT_EQ(_llseek(h, 0, 2), 3);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(m.readFile("C:\\TEMP\\OUT.BIN"), "012");

    // OF_CREATE empties an existing file; a write-only handle cannot read, a read handle cannot write.
    h = OpenFile("C:\\TEMP\\OUT.BIN", &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lread(h, buf, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(m.readFile("C:\\TEMP\\OUT.BIN"), "");
    h = _lopen("C:\\TEMP\\OUT.BIN", OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "x", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);
    EXPECT_EQ(_lread(h, buf, 1), static_cast<UINT>(HFILE_ERROR));

    // _lcreat with the read-only attribute: the handle writes, the file is read-only afterwards.
    h = _lcreat("C:\\TEMP\\RO.TXT", DOS_ATTR_READONLY);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "abc", 3), 3u);
    _lclose(h);
    EXPECT_EQ(m.readFile("C:\\TEMP\\RO.TXT"), "abc");
    EXPECT_EQ(_lopen("C:\\TEMP\\RO.TXT", OF_WRITE), HFILE_ERROR);
}

TEST_F(Files, LargeTransfersMoveEveryByte)
{
    std::string big(100000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    m.writeFile("C:\\BIG.BIN", big);
    HFILE in = _lopen("C:\\BIG.BIN", OF_READ | OF_SHARE_DENY_WRITE);
    HFILE out = _lcreat("C:\\COPY.BIN", 0);
    ASSERT_NE(in, HFILE_ERROR);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_NE(in, out);
    std::vector<char> block(32010);
    UINT n;
    do {
        n = _lread(in, block.data(), 32000);
        ASSERT_NE(n, static_cast<UINT>(HFILE_ERROR));
        ASSERT_EQ(_lwrite(out, block.data(), n), n);
    } while (n == 32000);
    _lclose(in);
    _lclose(out);
    EXPECT_EQ(m.readFile("C:\\COPY.BIN"), big);
}

TEST_F(Files, SharingModesRefuseConflictingOpens)
{
    struct Case {
        UINT first, second;
        bool secondOpens;
    } cases[] = {
        {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ, false},
        {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_DENY_NONE, false},
        {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_WRITE, true},
        {OF_READ | OF_SHARE_DENY_WRITE, OF_READWRITE, false},
        {OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE | OF_SHARE_DENY_NONE, false},
        {OF_READWRITE | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_DENY_WRITE, false},   // denies what is done
        {OF_READ | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_EXCLUSIVE, false},
        {OF_WRITE | OF_SHARE_DENY_READ, OF_READ, false},
        {OF_WRITE | OF_SHARE_DENY_READ, OF_WRITE | OF_SHARE_DENY_NONE, true},
        {OF_READ, OF_READ, true},
        {OF_READ | OF_SHARE_DENY_NONE, OF_READWRITE | OF_SHARE_DENY_NONE, true},
        {OF_WRITE, OF_READ | OF_SHARE_DENY_READ, true},   // a claim between the bytes asked is no conflict
    };
    for (const auto& c : cases) {
        OFSTRUCT of{};
        HFILE a = OpenFile("C:\\DATA\\HELLO.TXT", &of, c.first);
        ASSERT_NE(a, HFILE_ERROR);
        HFILE b = OpenFile("C:\\DATA\\HELLO.TXT", &of, c.second);
        EXPECT_EQ(b != HFILE_ERROR, c.secondOpens) << std::hex << c.first << " then " << c.second;
        if (b == HFILE_ERROR)
            EXPECT_EQ(of.nErrCode, 32);
        else
            _lclose(b);
        _lclose(a);
        // Once closed, the file opens exclusively again.
        HFILE again = OpenFile("C:\\DATA\\HELLO.TXT", &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
        EXPECT_NE(again, HFILE_ERROR);
        _lclose(again);
    }
}

// A file made new and opened in one step: the name must be free in every letter case, the folder
// must exist and take files, and the sharing asked for holds from the first moment.
TEST_F(Files, CreateNewFileTakesOnlyAFreeName)
{
    fs::create_directories(m.folder() / "cd");
    m.setMachineIni("Drives", "E", "cdrom:" + (m.folder() / "cd").string());
    m.reload();
    const char* refused[] = {
        "C:\\DATA\\hello.txt",   // taken, in another spelling
        "C:\\DATA\\*.TMP",
        "C:\\NODIR\\NEW.TMP",
        "C:\\DATA",
        "E:\\NEW.TMP",             // a CD takes no files
    };
    for (const char* path : refused)
        EXPECT_EQ(DosCreateNewFile(path, OF_WRITE), HFILE_ERROR) << path;
    EXPECT_EQ(m.readFile("C:\\DATA\\HELLO.TXT"), "hello world");

    HFILE made = DosCreateNewFile("C:\\DATA\\New.Tmp", OF_WRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(made, HFILE_ERROR);
    EXPECT_EQ(DosCreateNewFile("C:\\DATA\\NEW.TMP", OF_WRITE), HFILE_ERROR);
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile("C:\\DATA\\NEW.TMP", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 32);
    // The exclusive claim counts as an open for the services that refuse a file in use.
    EXPECT_FALSE(DosDeleteFile("C:\\DATA\\NEW.TMP"));
    EXPECT_FALSE(DosRenameFile("C:\\DATA\\NEW.TMP", "C:\\DATA\\OTHER.TMP"));
    EXPECT_FALSE(m.exists("C:\\DATA\\OTHER.TMP"));
    EXPECT_EQ(_lwrite(made, "new", 3), 3u);
    char back[4] = {};
    EXPECT_EQ(_lread(made, back, 3), static_cast<UINT>(HFILE_ERROR));   // opened for writing only
    EXPECT_EQ(_lclose(made), 0);
    EXPECT_EQ(m.readFile("C:\\DATA\\NEW.TMP"), "new");
    HFILE again = OpenFile("C:\\DATA\\NEW.TMP", &of, OF_READ | OF_SHARE_EXCLUSIVE);
    EXPECT_NE(again, HFILE_ERROR);
    _lclose(again);
}

TEST_F(Files, SharingHoldsAcrossProcessesAndBlocksDeletion)
{
    HFILE h = _lopen("C:\\DATA\\HELLO.TXT", OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_FALSE(DosDeleteFile("C:\\DATA\\HELLO.TXT"));
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile("C:\\DATA\\HELLO.TXT", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 32);

    pid_t child = fork();
    if (child == 0) {
        // Another process of the machine: a writer is refused, a reader is let in.
        int code = _lopen("C:\\DATA\\HELLO.TXT", OF_WRITE) == HFILE_ERROR ? 0 : 1;
        if (_lopen("C:\\DATA\\HELLO.TXT", OF_READ) == HFILE_ERROR)
            code |= 2;
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    _lclose(h);
    EXPECT_TRUE(DosDeleteFile("C:\\DATA\\HELLO.TXT"));
}

// Two processes open one file at the same moment, round after round, and each keeps what it got
// until both have tried. Of two opens that conflict exactly one succeeds: never both (the claims
// slipped past each other), never neither (a test saw a claim that was not going to be held).
TEST_F(Files, SharingHoldsWhenTwoProcessesOpenAtOnce)
{
    struct Case {
        UINT first, second;
        bool conflict;
    } cases[] = {
        {OF_WRITE | OF_SHARE_EXCLUSIVE, OF_READWRITE | OF_SHARE_EXCLUSIVE, true},
        {OF_WRITE | OF_SHARE_EXCLUSIVE, OF_READ, true},
        {OF_WRITE | OF_SHARE_EXCLUSIVE, OF_WRITE | OF_SHARE_DENY_NONE, true},   // claimed in two runs of bytes
        {OF_WRITE | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_DENY_WRITE, true},
        {OF_WRITE | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_EXCLUSIVE, true},    // reads only: no write lock
        {OF_READ | OF_SHARE_EXCLUSIVE, OF_READWRITE, true},
        {OF_READ | OF_SHARE_DENY_WRITE, OF_READWRITE, true},
        {OF_WRITE | OF_SHARE_DENY_READ, OF_READ | OF_SHARE_DENY_WRITE, true},
        {OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_WRITE, false},
        {OF_READ, OF_READWRITE, false},
    };
    constexpr int Rounds = 300;
    struct Shared {
        pthread_barrier_t barrier;
        bool opened[Rounds][2];
    };
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared{};
    pthread_barrierattr_t attr;
    pthread_barrierattr_init(&attr);
    pthread_barrierattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_barrier_init(&shared->barrier, &attr, 2);

    for (const auto& c : cases) {
        pid_t children[2];
        for (int side = 0; side < 2; ++side) {
            children[side] = fork();
            if (children[side] == 0) {
                UINT style = side == 0 ? c.first : c.second;
                for (int round = 0; round < Rounds; ++round) {
                    pthread_barrier_wait(&shared->barrier);
                    OFSTRUCT of{};
                    HFILE h = OpenFile("C:\\DATA\\HELLO.TXT", &of, style);
                    pthread_barrier_wait(&shared->barrier);   // both have tried: only now does either let go
                    shared->opened[round][side] = h != HFILE_ERROR;
                    if (h != HFILE_ERROR)
                        _lclose(h);
                }
                _exit(0);
            }
        }
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        int both = 0, neither = 0;
        for (const auto& round : shared->opened) {
            both += round[0] && round[1];
            neither += !round[0] && !round[1];
        }
        EXPECT_EQ(neither, 0) << std::hex << c.first << " and " << c.second;
        EXPECT_EQ(both, c.conflict ? 0 : Rounds) << std::hex << c.first << " and " << c.second;
    }
    pthread_barrier_destroy(&shared->barrier);
    munmap(memory, sizeof(Shared));
}

TEST_F(Files, DeleteModesAndReadOnlyFiles)
{
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile("C:\\DATA\\LOCKED.TXT", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 5);
    EXPECT_FALSE(DosDeleteFile("C:\\DATA\\LOCKED.TXT"));
    EXPECT_TRUE(m.exists("C:\\DATA\\LOCKED.TXT"));
    EXPECT_TRUE(DosSetFileAttributes("C:\\DATA\\LOCKED.TXT", 0));
    EXPECT_NE(OpenFile("C:\\DATA\\LOCKED.TXT", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_FALSE(m.exists("C:\\DATA\\LOCKED.TXT"));
    EXPECT_EQ(OpenFile("C:\\DATA\\LOCKED.TXT", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
    EXPECT_FALSE(DosDeleteFile("C:\\DATA"));          // a directory is no file
    EXPECT_FALSE(DosDeleteFile("C:\\DATA\\*.TXT"));
}

TEST_F(Files, RenameTakesOnlyAFreeNameOnTheSameDrive)
{
    m.mount('D', "fixed");
    m.writeFile("C:\\DATA\\OTHER.TXT", "other");
    m.writeFile("C:\\DATA\\SETUP.TMP", "#!/bin/sh\n");
    struct Case {
        const char* from;
        const char* to;
        bool renamed;
        const char* why;
    } cases[] = {
        {"C:\\DATA\\HELLO.TXT", "C:\\DATA\\other.txt", false, "the new name exists (in other letters)"},
        {"C:\\DATA\\HELLO.TXT", "D:\\HELLO.TXT", false, "another drive"},
        {"C:\\DATA\\HELLO.TXT", "C:\\NOWHERE\\HELLO.TXT", false, "a directory that does not exist"},
        {"C:\\DATA\\MISSING.TXT", "C:\\DATA\\NEW.TXT", false, "no such file"},
        {"C:\\DATA\\*.TXT", "C:\\DATA\\NEW.TXT", false, "a wildcard"},
        {"C:\\DATA\\LOCKED.TXT", "C:\\LOCKED.TXT", true, "a read-only file, into another directory"},
        {"C:\\DATA\\HELLO.TXT", "C:\\DATA\\HELLO2.TXT", true, "a free name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DosRenameFile(c.from, c.to) != 0, c.renamed);
    }
    EXPECT_EQ(contents(m.hostPath("C:\\DATA\\HELLO2.TXT")), "hello world");
    EXPECT_EQ(contents(m.hostPath("C:\\DATA\\OTHER.TXT")), "other");
    EXPECT_FALSE(m.exists("C:\\DATA\\HELLO.TXT"));

    HFILE open = _lopen("C:\\DATA\\OTHER.TXT", OF_READ);
    EXPECT_FALSE(DosRenameFile("C:\\DATA\\OTHER.TXT", "C:\\DATA\\BUSY.TXT")) << "a file in use";
    _lclose(open);

    // A program name makes the file startable, as a file created under that name is.
    fs::permissions(m.hostPath("C:\\DATA\\SETUP.TMP"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(DosRenameFile("C:\\DATA\\SETUP.TMP", "C:\\DATA\\SETUP.EXE"));
    EXPECT_EQ(fs::status(m.hostPath("C:\\DATA\\SETUP.EXE")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
}

// A new name in a folder the lookups keep (as the loader's TEMP is) is made in the folder the path
// names now, whatever another process did to it since the last call: an answer kept from the old
// folder would let a name be taken twice, or be made in a folder that is gone.
TEST_F(Files, NewNamesGoWhereThePathLeadsNow)
{
    fs::path temp = m.hostPath("C:\\TEMP");
    fs::path old = temp.parent_path() / "OLD";
    struct Step {
        const char* what;
        std::function<void()> change;
        bool made;
    } steps[] = {
        {"replaced by a folder that holds both names",
         [&] {
             fs::rename(temp, old);
             fs::create_directory(temp);
             std::ofstream(temp / "NEW.TMP") << "n";
             std::ofstream(temp / "Next.Tmp") << "n";
         },
         false},
        {"removed", [&] { fs::remove_all(temp); }, false},
        {"removed and made again", [&] { fs::remove_all(temp); fs::create_directory(temp); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        fs::remove_all(temp);
        fs::remove_all(old);
        fs::create_directory(temp);
        std::ofstream(temp / "Kept.Tmp") << "k";
        m.writeFile("C:\\DATA\\MOVE.TXT", "m");
        for (int i = 0; i < 4; ++i)   // TEMP on the kept chain, its names listed
            ASSERT_TRUE(DosGetFileStatus("C:\\TEMP\\KEPT.TMP", nullptr));
        pid_t child = fork();
        if (child == 0) {
            step.change();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        HFILE made = DosCreateNewFile("C:\\TEMP\\new.tmp", OF_READWRITE);
        EXPECT_EQ(made != HFILE_ERROR, step.made);
        if (made != HFILE_ERROR)
            _lclose(made);
        EXPECT_EQ(DosRenameFile("C:\\DATA\\MOVE.TXT", "C:\\TEMP\\next.tmp") != 0, step.made);
        EXPECT_EQ(fs::exists(temp / "new.tmp"), step.made);
        EXPECT_EQ(fs::exists(temp / "next.tmp"), step.made);
    }
}

namespace {

// Runs change in another process of the host and waits for it; its exit code, -1 when it did not exit.
int inAnotherProcess(const std::function<int()>& change)
{
    pid_t child = fork();
    if (child == 0)
        _exit(change());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A file opened for reading that a kept listing knows as a plain file is opened without a look at
// it first: whatever another process put behind its name since, the open answers as the host has
// it now.
TEST_F(Files, OpensForReadingSeeTheFileAsItIsNow)
{
    m.writeFile("C:\\DATA\\OTHER.TXT", "other");
    const fs::path other = m.hostPath("C:\\DATA\\OTHER.TXT");
    const fs::path outside = m.folder() / "outside.txt";
    std::ofstream(outside) << "outside";
    struct Step {
        const char* what;
        std::function<void(const fs::path&)> change;
        WORD error;
        const char* read;   // what the open reads, when it opens
    } steps[] = {
        {"left as it was", [](const fs::path&) {}, 0, "first"},
        {"written again", [](const fs::path& file) { std::ofstream(file) << "second"; }, 0, "second"},
        {"removed", [](const fs::path& file) { fs::remove(file); }, 2, nullptr},
        {"its folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); }, 3, nullptr},
        {"replaced by a named pipe", [](const fs::path& file) { fs::remove(file); mkfifo(file.c_str(), 0644); }, 2,
         nullptr},
        {"replaced by a folder", [](const fs::path& file) { fs::remove(file); fs::create_directory(file); }, 5, nullptr},
        {"replaced by a link to a file of the drive",
         [&](const fs::path& file) { fs::remove(file); fs::create_symlink(other, file); }, 0, "other"},
        {"replaced by a link off the drive",
         [&](const fs::path& file) { fs::remove(file); fs::create_symlink(outside, file); }, 5, nullptr},
    };
    int folders = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // A new folder each time, so that its listing is read from the folder with the file in it.
        std::string folder = "C:\\READ" + std::to_string(folders++);
        m.writeFile(folder + "\\Data.Bin", "first");
        const fs::path file = m.hostPath(folder + "\\Data.Bin");
        std::string dos = folder + "\\DATA.BIN";
        for (int i = 0; i < 2; ++i) {
            HFILE h = _lopen(dos.c_str(), OF_READ);
            ASSERT_NE(h, HFILE_ERROR);
            _lclose(h);
        }
        ASSERT_EQ(inAnotherProcess([&] { step.change(file); return 0; }), 0);
        OFSTRUCT of{};
        HFILE h = OpenFile(dos.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE);
        EXPECT_EQ(of.nErrCode, step.error);
        ASSERT_EQ(h != HFILE_ERROR, step.read != nullptr);
        if (step.read) {
            char bytes[16] = {};
            EXPECT_EQ(_lread(h, bytes, sizeof bytes - 1), UINT(std::strlen(step.read)));
            EXPECT_STREQ(bytes, step.read);
            _lclose(h);
        }
    }
}

// The folders the lookups keep are not watched for their permissions. A user who may no longer
// pass through a folder of the way gets the answers the host gives without anything kept: an
// exclusive creation makes nothing, an open of a listed file fails with "path not found", and
// both work again once the way is open. Run as a user without root's privilege to pass anyway.
TEST_F(Files, AWayClosedByPermissionsIsClosedToKeptAnswersToo)
{
    m.writeFile("C:\\DATA\\SUB\\Data.Bin", "data");
    const fs::path root = m.hostPath("C:\\");
    const fs::path data = m.hostPath("C:\\DATA");
    constexpr int NoUnprivilegedUser = 100;
    int failed = inAnotherProcess([&] {
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(m.folder()))
                if (lchown(entry.path().c_str(), 65534, 65534) != 0)
                    return NoUnprivilegedUser;
            if (chown(m.folder().c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                return NoUnprivilegedUser;
        }
        for (int i = 0; i < 4; ++i) {   // the way kept, SUB's names listed
            HFILE h = _lopen("C:\\DATA\\SUB\\DATA.BIN", OF_READ);
            if (h == HFILE_ERROR)
                return 101;
            _lclose(h);
        }
        int code = 0;
        for (const fs::path& closed : {root, data}) {
            if (chmod(closed.c_str(), 0) != 0)
                return 102;
            HFILE made = DosCreateNewFile("C:\\DATA\\SUB\\NEW.TMP", OF_READWRITE);
            OFSTRUCT of{};
            HFILE opened = OpenFile("C:\\DATA\\SUB\\data.bin", &of, OF_READ);
            code |= (made != HFILE_ERROR ? 1 : 0) | (opened != HFILE_ERROR || of.nErrCode != 3 ? 2 : 0);
            if (chmod(closed.c_str(), 0755) != 0)
                return 103;
            opened = OpenFile("C:\\DATA\\SUB\\data.bin", &of, OF_READ);
            code |= opened == HFILE_ERROR ? 4 : 0;
            _lclose(opened);
        }
        return code;
    });
    if (failed == NoUnprivilegedUser)
        GTEST_SKIP() << "root here cannot become an unprivileged user (a user namespace without it)";
    EXPECT_EQ(failed, 0) << "1: a name made, 2: an open not refused as the host refuses it, 4: not opened again";
    EXPECT_FALSE(fs::exists(data / "SUB" / "NEW.TMP"));
}

TEST_F(Files, StatusAttributesAndDates)
{
    struct Case {
        const char* path;
        bool exists;
        WORD attributes;
        DWORD size;
    } cases[] = {
        {"C:\\DATA\\HELLO.TXT", true, DOS_ATTR_ARCHIVE, 11},
        {"c:\\data\\locked.txt", true, DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY, 2},
        {"C:\\DATA", true, DOS_ATTR_DIRECTORY, 0},
        {"C:\\", true, DOS_ATTR_DIRECTORY, 0},
        {"C:\\DATA\\HELLO.TX?", false, 0, 0},   // wildcards never exist
        {"C:\\DATA\\*", false, 0, 0},
        {"C:\\DATA\\NONE", false, 0, 0},
        {"Q:\\", false, 0, 0},
    };
    for (const auto& c : cases) {
        DOSFILESTATUS st{};
        EXPECT_EQ(DosGetFileStatus(c.path, &st) != FALSE, c.exists) << c.path;
        EXPECT_EQ(st.attributes, c.attributes) << c.path;
        EXPECT_EQ(st.size, c.size) << c.path;
    }
    // A file literally named with a '*' on the host is still not found.
    std::ofstream(m.hostPath("C:\\DATA") / "A*B") << "x";
    EXPECT_FALSE(DosGetFileStatus("C:\\DATA\\A*B", nullptr));

    EXPECT_TRUE(DosSetFileAttributes("C:\\DATA\\HELLO.TXT", DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE));
    DOSFILESTATUS st{};
    ASSERT_TRUE(DosGetFileStatus("C:\\DATA\\HELLO.TXT", &st));
    EXPECT_EQ(st.attributes, DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
    EXPECT_TRUE(DosSetFileAttributes("C:\\DATA\\HELLO.TXT", DOS_ATTR_ARCHIVE));
    ASSERT_TRUE(DosGetFileStatus("C:\\DATA\\HELLO.TXT", &st));
    EXPECT_EQ(st.attributes, DOS_ATTR_ARCHIVE);
    EXPECT_FALSE(DosSetFileAttributes("C:\\DATA\\NONE", 0));

    // Dates: set through one handle, read through another and through the status; odd seconds round
    // down to DOS's two-second steps.
    const WORD date = (2001 - 1980) << 9 | 9 << 5 | 11, time = 8 << 11 | 46 << 5 | 20;
    HFILE h = _lopen("C:\\DATA\\HELLO.TXT", OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_TRUE(DosSetFileTime(h, date, time));
    EXPECT_FALSE(DosSetFileTime(h, (21 << 9) | (13 << 5) | 1, 0));   // month 13
    EXPECT_FALSE(DosSetFileTime(h, (21 << 9) | (2 << 5) | 30, 0));   // February 30
    EXPECT_FALSE(DosSetFileTime(h, date, 24 << 11));                 // hour 24
    _lclose(h);
    h = _lopen("C:\\DATA\\HELLO.TXT", OF_READ);
    WORD d = 0, t = 0;
    EXPECT_TRUE(DosGetFileTime(h, &d, &t));
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);
    _lclose(h);
    EXPECT_FALSE(DosGetFileTime(h, &d, &t));
    ASSERT_TRUE(DosGetFileStatus("C:\\DATA\\HELLO.TXT", &st));
    EXPECT_EQ(st.date, date);
    EXPECT_EQ(st.time, time);
    struct stat host {};
    ASSERT_EQ(stat(m.hostPath("C:\\DATA\\HELLO.TXT").c_str(), &host), 0);
    struct tm local {};
    localtime_r(&host.st_mtime, &local);
    EXPECT_EQ(local.tm_hour, 8);   // local time, as DOS keeps it
    EXPECT_EQ(local.tm_sec, 40);
}

// A DOS date is local time: it must name the moment the zone's rules give it, also on either side
// of a change of the clocks, and read back as itself. Central European rules, spelt out so that no
// zone file is needed; 2026's clocks go forward on 29 March at 02:00 and back on 25 October at 03:00.
TEST_F(Files, DatesAreLocalTimeAcrossClockChanges)
{
    const char* before = std::getenv("TZ");
    std::string saved = before ? before : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    auto stamp = [](int month, int day, int hour, int minute) {
        return std::pair<WORD, WORD>((2026 - 1980) << 9 | month << 5 | day, hour << 11 | minute << 5);
    };
    struct Case {
        std::pair<WORD, WORD> set;
        std::pair<WORD, WORD> readsBack;
        const char* why;
    } cases[] = {
        {stamp(1, 15, 12, 0), stamp(1, 15, 12, 0), "winter"},
        {stamp(7, 15, 12, 0), stamp(7, 15, 12, 0), "summer"},
        {stamp(3, 29, 1, 30), stamp(3, 29, 1, 30), "the last half hour before the clocks go forward"},
        {stamp(3, 29, 3, 0), stamp(3, 29, 3, 0), "the first moment after"},
        {stamp(3, 29, 2, 30), stamp(3, 29, 3, 30), "a reading the clocks skip names the moment that far past"},
        {stamp(10, 25, 2, 30), stamp(10, 25, 2, 30), "a reading the clocks pass twice"},
        {stamp(10, 25, 3, 30), stamp(10, 25, 3, 30), "after the clocks went back"},
    };
    for (const Case& c : cases) {
        HFILE h = _lopen("C:\\DATA\\HELLO.TXT", OF_READWRITE);
        ASSERT_NE(h, HFILE_ERROR);
        EXPECT_TRUE(DosSetFileTime(h, c.set.first, c.set.second)) << c.why;
        WORD d = 0, t = 0;
        EXPECT_TRUE(DosGetFileTime(h, &d, &t));
        _lclose(h);
        EXPECT_EQ(std::make_pair(d, t), c.readsBack) << c.why;
        // Where the reading names one moment only, it is the one mktime gives.
        if (c.set == c.readsBack && c.set != stamp(10, 25, 2, 30)) {
            struct stat host {};
            ASSERT_EQ(stat(m.hostPath("C:\\DATA\\HELLO.TXT").c_str(), &host), 0);
            std::tm local{};
            local.tm_year = 2026 - 1900;
            local.tm_mon = (c.set.first >> 5 & 0xF) - 1;
            local.tm_mday = c.set.first & 0x1F;
            local.tm_hour = c.set.second >> 11;
            local.tm_min = c.set.second >> 5 & 0x3F;
            local.tm_isdst = -1;
            EXPECT_EQ(host.st_mtime, mktime(&local)) << c.why;
        }
    }
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(Files, DirectoriesOneLevelAtATime)
{
    EXPECT_TRUE(DosMakeDirectory("C:\\NEW"));
    EXPECT_FALSE(DosMakeDirectory("C:\\new"));            // exists already
    EXPECT_FALSE(DosMakeDirectory("C:\\A\\B"));           // parent missing
    EXPECT_FALSE(DosMakeDirectory("C:\\DATA\\HELLO.TXT"));
    EXPECT_FALSE(DosMakeDirectory("Q:\\X"));
    EXPECT_TRUE(fs::is_directory(m.folder() / "drives/c/NEW"));
    m.writeFile("C:\\NEW\\F.TXT", "f");
    EXPECT_FALSE(DosRemoveDirectory("C:\\NEW"));          // not empty
    EXPECT_TRUE(DosDeleteFile("C:\\new\\f.txt"));
    ASSERT_TRUE(DosChangeDirectory("C:\\NEW"));
    EXPECT_FALSE(DosRemoveDirectory("C:\\NEW"));          // the current directory
    ASSERT_TRUE(DosChangeDirectory("C:\\"));
    EXPECT_TRUE(DosRemoveDirectory("C:\\NEW"));
    EXPECT_FALSE(DosRemoveDirectory("C:\\"));
    EXPECT_FALSE(DosRemoveDirectory("C:\\DATA\\HELLO.TXT"));
}

TEST_F(Files, StreamsOnDosPaths)
{
    FILE* out = DosOpenStream("c:\\temp\\stream.bin", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("streamed", out);
    std::fclose(out);
    EXPECT_EQ(m.readFile("C:\\TEMP\\STREAM.BIN"), "streamed");
    FILE* in = DosOpenStream("C:\\TEMP\\STREAM.BIN", "rb");
    ASSERT_NE(in, nullptr);
    std::fclose(in);
    EXPECT_EQ(DosOpenStream("C:\\DATA\\LOCKED.TXT", "wb"), nullptr);
    EXPECT_EQ(contents(m.hostPath("C:\\DATA\\LOCKED.TXT")), "ro");   // not emptied
    EXPECT_EQ(DosOpenStream("C:\\NODIR\\X", "rb"), nullptr);
    EXPECT_EQ(DosOpenStream("C:\\DATA", "rb"), nullptr);
}

TEST_F(Files, NewProgramFilesCanBeStarted)
{
    // DOS tells programs by their extension: a file created as SETUP.EXE must be startable at once
    // (a loader expands an installer and starts it), a data file never becomes executable. Even
    // with an open umask no one but the owner may change a program the owner is about to start.
    struct Case {
        const char* path;
        bool stream;
        bool executable;
    } cases[] = {
        {"C:\\TEMP\\SETUP.EXE", false, true}, {"C:\\TEMP\\INSTALL.bat", true, true},
        {"C:\\TEMP\\TOOL.Com", false, true},  {"C:\\TEMP\\README.TXT", false, false},
        {"C:\\TEMP\\DATA.EXZ", true, false},  {"C:\\TEMP\\NOEXT", true, false},
    };
    mode_t umaskBefore = umask(0);
    for (const auto& c : cases) {
        if (c.stream) {
            FILE* out = DosOpenStream(c.path, "wb");
            ASSERT_NE(out, nullptr) << c.path;
            std::fclose(out);
        } else {
            OFSTRUCT of{};
            HFILE file = OpenFile(c.path, &of, OF_CREATE | OF_WRITE);
            ASSERT_NE(file, HFILE_ERROR) << c.path;
            _lclose(file);
        }
        struct stat st {};
        ASSERT_EQ(stat(m.hostPath(c.path).c_str(), &st), 0) << c.path;
        EXPECT_EQ((st.st_mode & S_IXUSR) != 0, c.executable) << c.path;
        if (c.executable) {
            EXPECT_EQ(st.st_mode & 07777, 0755u) << c.path;
        }
    }
    umask(umaskBefore);
}

TEST_F(Files, PipesAndDevicesAreNoFiles)
{
    // A named pipe behind a DOS name would block open() or read() for good; every way of opening a
    // file fails at once instead, as for a missing file.
    ASSERT_EQ(mkfifo(m.hostPath("C:\\DATA\\PIPE.BMP").c_str(), 0644), 0);
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile("C:\\DATA\\PIPE.BMP", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
    EXPECT_EQ(OpenFile("C:\\DATA\\PIPE.BMP", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\DATA\\PIPE.BMP", &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(_lopen("C:\\DATA\\PIPE.BMP", OF_READ), HFILE_ERROR);
    EXPECT_EQ(DosOpenStream("C:\\DATA\\PIPE.BMP", "rb"), nullptr);
    EXPECT_EQ(DosOpenStream("C:\\DATA\\PIPE.BMP", "wb"), nullptr);
    EXPECT_FALSE(DosGetFileStatus("C:\\DATA\\PIPE.BMP", nullptr));
    char value[16];
    EXPECT_EQ(GetPrivateProfileString("a", "k", "none", value, sizeof value, "C:\\DATA\\PIPE.BMP"), 4);
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", "C:\\DATA\\PIPE.BMP"));
    struct stat st {};
    ASSERT_EQ(lstat(m.hostPath("C:\\DATA\\PIPE.BMP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe stays what it was";
}

// OpenFile's descriptors stay non-blocking after the open until a read or write is refused; then
// they wait, as a blocking descriptor would have, and a refusal of one that waits already is an
// error, never a retry for ever.
TEST(HostFile, ARefusedCallMakesTheDescriptorWait)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_TRUE(mv::kernel::blockAfterRefusal(ends[0]));
    EXPECT_EQ(fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0);
    EXPECT_FALSE(mv::kernel::blockAfterRefusal(ends[0]));
    close(ends[0]);
    close(ends[1]);
}

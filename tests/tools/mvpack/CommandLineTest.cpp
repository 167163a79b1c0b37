/*
 * CommandLineTest.cpp -- the mvpack binary as an author runs it: packing beside the file and with
 * -o, --check and --list, and the refusals (exit 2, nothing written) and host errors (exit 1).
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HostFolder.h"
#include "ProgramRun.h"
#include "PackedStream.h"
#include "ZeroBomb.h"

namespace fs = std::filesystem;

namespace {

class MvpackCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        write("setup.exe", "program bytes");
        write("readme.txt", "read me");
    }
    void write(const std::string& name, const std::string& bytes) { folder.write(name, bytes); }
    std::string read(const std::string& name) { return folder.read(name); }
    // Runs mvpack in the folder; the exit status, with stdout and stderr in out and err.
    int run(const std::string& args)
    {
        ProgramRun run = runShell("'" MVPACK_BINARY "' " + args, {.directory = dir});
        out = run.out;
        err = run.err;
        return run.status;
    }
    size_t files() { return folder.count(); }
    HostFolder folder;
    const fs::path& dir = folder.path();
    std::string out, err;
};

} // namespace

TEST_F(MvpackCommand, PacksBesideTheFileAndChecks)
{
    ASSERT_EQ(run("setup.exe readme.txt"), 0) << err;
    EXPECT_EQ(out.substr(0, out.find('\n')), "setup.exe -> setup.exz (13 -> " + std::to_string(read("setup.exz").size()) + " bytes)");
    EXPECT_EQ(mv::mvpack::expandStream(read("setup.exz")).bytes, "program bytes");
    EXPECT_EQ(mv::mvpack::expandStream(read("readme.txz")).bytes, "read me");
    EXPECT_EQ(run("--check setup.exz setup.exe"), 0) << err;

    ASSERT_EQ(run("-o other.pak readme.txt"), 0) << err;
    EXPECT_EQ(mv::mvpack::expandStream(read("other.pak")).bytes, "read me");

    // A packed file that does not match, or is no stream at all: exit 1 with the reason.
    EXPECT_EQ(run("--check readme.txz setup.exe"), 1);
    EXPECT_NE(err.find("bytes"), std::string::npos) << err;
    write("same.exe", "program bytez");
    EXPECT_EQ(run("--check setup.exz same.exe"), 1);
    EXPECT_NE(err.find("at byte 12"), std::string::npos) << err;
    EXPECT_EQ(run("--check readme.txt setup.exe"), 1);
}

TEST_F(MvpackCommand, MistakesAreRefusedBeforeAnythingIsWritten)
{
    write("data.exz", "x");
    write("a.exe", "1");
    write("a.exf", "2");
    const struct {
        const char* args;
        int status;
    } cases[] = {
        {"", 2},
        {"setup.exe data.exz", 2},         // already a packed name; setup.exe is not packed either
        {"a.exe A.EXF", 2},                // two outputs that the CD cannot tell apart
        {"-o x.pak setup.exe readme.txt", 2},
        {"-o setup.exe setup.exe", 2},     // onto itself
        {"-o", 2},
        {"--bogus setup.exe", 2},
        {"--check setup.exz", 2},
        {"--list kodalo.ini", 2},
        {"missing.exe", 1},
        {"--list missing.ini app", 1},
    };
    size_t before = files();
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ": " << err;
        EXPECT_EQ(files(), before) << c.args;
    }
}

// Input that never ends or would not fit on a CD is refused in one line, never by running out of
// memory: a device, a file larger than a CD, and a small stream that expands without end.
TEST_F(MvpackCommand, EndlessOrHugeInputIsRefusedInOneLine)
{
    write("huge.exe", "");
    fs::resize_file(dir / "huge.exe", 800'000'000);   // sparse: takes no room on the disk
    write("bomb.exz", zeroBomb(2'000'000'000));   // some 2 MB that expand to 2 GB and have no end
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"/dev/zero", "/dev/zero is not a regular file"},
        {"huge.exe", "huge.exe has 800,000,000 bytes; at most 737,280,000 are read"},
        {"--check /dev/zero setup.exe", "/dev/zero is not a regular file"},
        {"--check setup.exz /dev/zero", "/dev/zero is not a regular file"},
        {"--check bomb.exz setup.exe", "bomb.exz expands to more than the 13 bytes of setup.exe"},
    };
    ASSERT_EQ(run("setup.exe"), 0) << err;
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ": " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.args << ": " << err;
    }
    EXPECT_FALSE(fs::exists(dir / "huge.exz"));
}

TEST_F(MvpackCommand, ListsTheSourcesOfASection)
{
    write("kodalo.ini", "[app]\r\n1=setup.exe,1\r\n2=readme.txt\r\n3=,1\r\n4=data.cab,0,1\r\nexec=setup.exe\r\n");
    ASSERT_EQ(run("--list kodalo.ini APP"), 0) << err;
    EXPECT_EQ(out, "setup.exz\nreadme.txt\n..\\data.cab\n");
    EXPECT_EQ(run("--list kodalo.ini other"), 2);
}

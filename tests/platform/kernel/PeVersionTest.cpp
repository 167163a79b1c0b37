/*
 * PeVersionTest.cpp -- recognising the suite's Windows programs by their version resource, on the
 * Windows build's own executables: what stands in for each, that the file name plays no part, and
 * that a damaged executable is only not recognised.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "HostFolder.h"
#include "kernel/PeVersion.h"
#include "kernel/ProgramKind.h"
#include "kernel/WindowsProgramStart.h"

namespace fs = std::filesystem;
using mv::kernel::WindowsProgramPlan;

namespace {

const fs::path kWindowsBin = MV_WINDOWS_BIN;

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes, fs::perms mode = fs::perms(0755))
{
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, mode);
}

TEST(PeVersion, EveryWindowsProgramNamesItsModule)
{
    for (const char* module : {"SETUP", "MIRABE", "KODALO", "INSTALL", "UNINST", "MVVIEW"}) {
        auto strings = mv::kernel::readPeVersionStrings(kWindowsBin / (std::string(module) + ".EXE"));
        ASSERT_TRUE(strings) << module;
        EXPECT_EQ(strings->productName, mv::kernel::kSuiteProductName) << module;
        EXPECT_EQ(strings->internalName, module);
    }
}

TEST(PeVersion, DamagedExecutablesAreNotRecognised)
{
    HostFolder folder;
    std::string setup = bytesOf(kWindowsBin / "SETUP.EXE");
    fs::path cut = folder.path() / "CUT.EXE";
    // Cut anywhere, the file gives the right names or none: offsets beyond the end are never read.
    for (size_t size = 0; size < setup.size(); size += 997) {
        writeBytes(cut, setup.substr(0, size));
        auto strings = mv::kernel::readPeVersionStrings(cut);
        EXPECT_TRUE(!strings || strings->internalName == "SETUP") << "cut at " << size;
    }
    writeBytes(folder.path() / "DOS.EXE", std::string("MZ\x90\x00 no PE header behind", 26));
    EXPECT_FALSE(mv::kernel::readPeVersionStrings(folder.path() / "DOS.EXE"));
    EXPECT_EQ(mv::kernel::programKindOfFile((folder.path() / "DOS.EXE").c_str()), mv::kernel::ProgramKind::Windows);
    writeBytes(folder.path() / "RUN.SH", "#!/bin/sh\n");
    EXPECT_EQ(mv::kernel::programKindOfFile((folder.path() / "RUN.SH").c_str()), mv::kernel::ProgramKind::Host);
}

TEST(WindowsProgramStart, SuiteProgramsStandInWhateverTheFileIsCalled)
{
    HostFolder natives;
    for (const char* native : {"setup", "mirabe", "kodalo", "mvwine"})
        writeBytes(natives.path() / native, "#!/bin/sh\n");
    ::setenv("MV_SUITE_BIN", natives.path().c_str(), 1);
    HostFolder cd;
    // The file names are swapped on purpose: only the version resource counts.
    fs::copy_file(kWindowsBin / "SETUP.EXE", cd.path() / "MENU.EXE");
    fs::copy_file(kWindowsBin / "MIRABE.EXE", cd.path() / "SETUP.EXE");
    fs::copy_file(kWindowsBin / "KODALO.EXE", cd.path() / "LOAD.EXE");
    fs::copy_file(kWindowsBin / "INSTALL.EXE", cd.path() / "KODALO.EXE");

    struct Case {
        const char* file;
        WindowsProgramPlan::Kind kind;
        const char* executable;
        const char* why;
    } cases[] = {
        {"MENU.EXE", WindowsProgramPlan::Kind::BuiltIn, "setup", "setup's build under another name"},
        {"SETUP.EXE", WindowsProgramPlan::Kind::BuiltIn, "mirabe", "the menu's build named SETUP.EXE"},
        {"LOAD.EXE", WindowsProgramPlan::Kind::BuiltIn, "kodalo", "the loader"},
        {"KODALO.EXE", WindowsProgramPlan::Kind::Wine, "mvwine", "a CD's installer has no native build"},
    };
    bool wine = std::system("command -v wine >/dev/null 2>&1") == 0;
    for (const auto& c : cases) {
        WindowsProgramPlan plan = mv::kernel::planWindowsProgram(cd.path() / c.file);
        if (c.kind == WindowsProgramPlan::Kind::Wine && !wine) {
            EXPECT_EQ(plan.kind, WindowsProgramPlan::Kind::NoWine) << c.why;
            continue;
        }
        EXPECT_EQ(plan.kind, c.kind) << c.why;
        EXPECT_EQ(plan.executable, natives.path() / c.executable) << c.why;
    }

    // Without the native build beside the tools, the suite's program is just a Windows program.
    fs::remove(natives.path() / "setup");
    EXPECT_NE(mv::kernel::planWindowsProgram(cd.path() / "MENU.EXE").kind, WindowsProgramPlan::Kind::BuiltIn);
    ::unsetenv("MV_SUITE_BIN");
}

} // namespace

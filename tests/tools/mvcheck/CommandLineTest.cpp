/*
 * CommandLineTest.cpp -- the mvcheck binary: exit status 0 with the summary for a clean tree, 1
 * with one line per finding and the summary, 2 for a missing or wrong CDROOT.
 */
#include <gtest/gtest.h>

#include "CdTree.h"
#include "ProgramRun.h"

namespace {

// Runs mvcheck with args (quoted for the shell); stdout and stderr, in the order written, in out.
int run(const std::string& args, std::string& out)
{
    ProgramRun run = runShell("'" MVCHECK_BINARY "' " + args + " 2>&1");
    out = run.out;
    return run.status;
}

} // namespace

TEST(MvcheckCommand, ExitStatusAndSummary)
{
    CdTree cd;
    std::string out;
    EXPECT_EQ(run("'" + cd.root().string() + "'", out), 0) << out;
    EXPECT_EQ(out, "0 errors, 0 warnings\n");

    cd.remove(MenuDir + "/printer.bmp");
    cd.setIni(MenuIni, "BMPS", "PrinterBMPMask", "");
    EXPECT_EQ(run("'" + cd.root().string() + "'", out), 1);
    EXPECT_NE(out.find("printer.bmp, which is not on the CD\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n1 error, 1 warning\n"), std::string::npos) << out;

    EXPECT_EQ(run("", out), 2);
    EXPECT_EQ(run("'" + (cd.root() / "mvsetup.ini").string() + "'", out), 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

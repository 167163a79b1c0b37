/*
 * CommandLineTest.cpp -- the mvcheck binary: exit status 0 with the summary for a clean tree, 1
 * with one line per finding and the summary, 2 for a missing or wrong CDROOT.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "CdTree.h"

namespace {

int run(const std::string& args, std::string& out)
{
    HostFolder logs;
    std::string command = "'" MVCHECK_BINARY "' " + args + " >'" + (logs / "out").string() + "' 2>&1";
    int status = std::system(command.c_str());
    out = logs.read("out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

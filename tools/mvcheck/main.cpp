/*
 * main.cpp -- mvcheck, the CD checker:
 *
 *   mvcheck CDROOT | IMAGE
 *
 * Reads the CD tree in the host folder CDROOT (or the disc image IMAGE) as setup, the menu and the loader would and prints
 * every problem found, one line each, then a summary line ("3 errors, 1 warning"). Exit status: 0
 * when nothing was found, 1 when something was, 2 for a user mistake (one line on stderr).
 */
#include <iostream>
#include <string>

#include "CdCheck.h"
#include "ToolInfo.h"

namespace {

constexpr int ExitClean = 0;
constexpr int ExitFound = 1;
constexpr int ExitUsage = 2;

const char* const Help =
    "Usage: mvcheck CDROOT\n"
    "  or:  mvcheck IMAGE\n"
    "Check a CD tree (a host folder) or an ISO 9660 disc image before it is burnt: read it as setup,\n"
    "the menu and the loader would, and print every broken reference, one line each, then a summary\n"
    "line. The disc itself is checked too: names Windows 3.1 cannot read, AUTORUN.INF, and a size\n"
    "over a CD.\n"
    "\n"
    "      --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "\n"
    "Exit status: 0 when nothing was found, 1 when something was, 2 for a mistake of the user or an\n"
    "image that cannot be read.\n";

} // namespace

int main(int argc, char** argv)
{
    if (mv::tools::answerStandardOption(argc, argv, "mvcheck", Help))
        return ExitClean;
    if (argc != 2) {
        std::cerr << "mvcheck: " << (argc < 2 ? "no CDROOT given" : "only one CDROOT is checked at a time")
                  << " (mvcheck --help shows the usage)\n";
        return ExitUsage;
    }
    mv::mvcheck::Findings findings;
    std::string error;
    if (!mv::mvcheck::checkCd(argv[1], findings, error)) {
        std::cerr << "mvcheck: " << error << "\n";
        return ExitUsage;
    }
    findings.print(std::cout);
    return findings.empty() ? ExitClean : ExitFound;
}

/*
 * main.cpp -- mvcheck, the CD checker:
 *
 *   mvcheck CDROOT | IMAGE
 *   mvcheck --preview OUT CDROOT | IMAGE
 *
 * The first form reads the CD tree in the host folder CDROOT (or the disc image IMAGE) as setup,
 * the menu and the loader would and prints every problem found, one line each, then a summary
 * line ("3 errors, 1 warning"). Exit status: 0 when nothing was found, 1 when something was, 2 for
 * a user mistake (one line on stderr).
 *
 * The second runs the CD for every case of its matrix and writes the picture report into OUT (see
 * preview/Preview.h); exit status 1 when a case ended in a fault or the checks found an error.
 * "--preview-job" is how the preview starts each of its jobs (preview/PreviewJob.h).
 */
#include <iostream>
#include <string>
#include <vector>

#include "CdCheck.h"
#include "Preview.h"
#include "PreviewJob.h"
#include "ToolInfo.h"

namespace {

constexpr int ExitClean = 0;
constexpr int ExitFound = 1;

const char* const Help =
    "Usage: mvcheck CDROOT\n"
    "  or:  mvcheck IMAGE\n"
    "  or:  mvcheck --preview OUT CDROOT|IMAGE\n"
    "Check a CD tree (a host folder) or an ISO 9660 disc image before it is burnt: read it as setup,\n"
    "the menu and the loader would, and print every broken reference, one line each, then a summary\n"
    "line. The disc itself is checked too: names Windows 3.1 cannot read, AUTORUN.INF, and a size\n"
    "over a CD.\n"
    "\n"
    "      --preview OUT   run the CD for every Windows version and language it serves, on fresh\n"
    "                      machines, click through every menu it reaches, and write a picture\n"
    "                      report into the folder OUT (OUT/index.html)\n"
    "      --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "\n"
    "Exit status: 0 when nothing was found, 1 when something was (for --preview: a case that ended\n"
    "in a fault, or an error of the checks), 2 for a mistake of the user or an image that cannot be\n"
    "read.\n";

int usageMistake(const std::string& why) { return mv::tools::reportUsageMistake("mvcheck", why); }

int check(const char* root)
{
    mv::mvcheck::Findings findings;
    std::string error;
    if (!mv::mvcheck::checkCd(root, findings, error)) {
        std::cerr << "mvcheck: " << error << "\n";
        return mv::tools::ExitUsage;
    }
    findings.print(std::cout);
    return findings.empty() ? ExitClean : ExitFound;
}

} // namespace

int main(int argc, char** argv)
{
    if (mv::tools::answerStandardOption(argc, argv, "mvcheck", Help))
        return ExitClean;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--preview-job") {
        mv::mvcheck::JobRequest request;
        if (!mv::mvcheck::parseJobWords({args.begin() + 1, args.end()}, request))
            return usageMistake("a preview job needs its words as the preview writes them");
        return mv::mvcheck::runPreviewJob(request);
    }
    if (!args.empty() && args[0] == "--preview") {
        if (args.size() != 3)
            return usageMistake("--preview takes OUT and CDROOT");
        std::string error;
        int status = mv::mvcheck::runPreview(args[1], args[2], error);
        if (status == mv::tools::ExitUsage)
            std::cerr << "mvcheck: " << error << "\n";
        return status;
    }
    if (args.size() != 1)
        return usageMistake(args.empty() ? "no CDROOT given" : "only one CDROOT is checked at a time");
    return check(argv[1]);
}

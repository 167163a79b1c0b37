/*
 * main.cpp -- mvcheck, the CD checker:
 *
 *   mvcheck CDROOT
 *
 * Reads the CD tree in the host folder CDROOT as setup, the menu and the loader would and prints
 * every problem found, one line each, then a summary line ("3 errors, 1 warning"). Exit status: 0
 * when nothing was found, 1 when something was, 2 for a user mistake (one line on stderr).
 */
#include <iostream>
#include <string>

#include "CdCheck.h"

namespace {

constexpr int ExitClean = 0;
constexpr int ExitFound = 1;
constexpr int ExitUsage = 2;

constexpr const char* Usage = "usage: mvcheck CDROOT";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << Usage << "\n";
        return ExitClean;
    }
    if (argc != 2) {
        std::cerr << "mvcheck: " << (argc < 2 ? "no CDROOT given" : "only one CDROOT is checked at a time") << " ("
                  << Usage << ")\n";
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

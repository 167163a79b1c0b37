/*
 * main.cpp -- mvrun, the launcher: runs a program of the suite on a machine, as one would run a
 * Windows program under an emulator. See Options.h for the command line.
 */
#include <cstdio>

#include "Options.h"
#include "Run.h"
#include "ToolInfo.h"

int main(int argc, char** argv)
{
    mv::mvrun::Options options;
    std::string error;
    if (!mv::mvrun::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "mvrun: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(mv::mvrun::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", mv::tools::versionLine("mvrun").c_str());
        return 0;
    }
    return mv::mvrun::run(options);
}

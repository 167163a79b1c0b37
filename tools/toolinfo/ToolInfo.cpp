/*
 * ToolInfo.cpp -- see ToolInfo.h.
 */
#include "ToolInfo.h"

#include <cstdio>
#include <string_view>

namespace mv::tools {

namespace {

// Answers --help and --version on stdout and words usage mistakes on stderr in one form for the
// tools that call it.
constexpr const char* Package = "MV Inkora CD suite";

} // namespace

std::string versionLine(const char* tool) { return std::string(tool) + " (" + Package + ") " + MV_VERSION; }

bool answerStandardOption(int argc, char** argv, const char* tool, const std::string& help)
{
    // The option counts only when it is the sole argument; otherwise the tool parses the line
    // itself.
    if (argc != 2)
        return false;
    std::string_view option = argv[1];
    if (option == "--help") {
        std::fputs(help.c_str(), stdout);
        return true;
    }
    if (option == "--version") {
        std::printf("%s\n", versionLine(tool).c_str());
        return true;
    }
    return false;
}

int reportUsageMistake(const char* tool, const std::string& why)
{
    std::fprintf(stderr, "%s: %s (%s --help shows the usage)\n", tool, why.c_str(), tool);
    // Returned so that the caller can pass it on as its exit status.
    return ExitUsage;
}

} // namespace mv::tools

/*
 * ToolInfo.h -- the answers of every tool of the suite to --help and --version, GNU style: on
 * standard output, with status 0, when the option is the tool's only argument. help2man makes each
 * tool's man page from these same answers, so the page and the tool never disagree.
 */
#pragma once

#include <string>

namespace mv::tools {

// "mvdisc (MV Inkora CD suite) 1.0.0".
std::string versionLine(const char* tool);

// Answers --help (with help, which starts with the "Usage:" line) or --version when argv holds only
// that option. True when it answered; the tool then ends with status 0.
bool answerStandardOption(int argc, char** argv, const char* tool, const std::string& help);

// The status of a tool ended by a mistake in its command line.
inline constexpr int ExitUsage = 2;
// One line on stderr for such a mistake, pointing to --help; returns ExitUsage.
int reportUsageMistake(const char* tool, const std::string& why);

} // namespace mv::tools

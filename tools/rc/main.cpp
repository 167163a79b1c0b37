/*
 * main.cpp -- the resource compiler: `rc SCRIPT.rc -o OUT.cpp [--depfile OUT.d]`.
 *
 * A bad script is reported as "file:line: reason" on stderr with exit status 1 and no output file,
 * so the build stops there.
 */
#include <filesystem>
#include <iostream>
#include <sstream>

#include "CompileError.h"
#include "Emitter.h"
#include "HostFiles.h"
#include "Parser.h"
#include "ToolInfo.h"

namespace fs = std::filesystem;

namespace {

// Reads the command line, parses the script, builds the whole C++ source in memory and only then
// writes it, so a script error leaves the output untouched. The dependency file follows when asked
// for, after the output has been written. Script errors and failed writes both end with status 1,
// command-line mistakes with 2.
const char* const Help =
    "Usage: rc SCRIPT.rc -o OUTPUT.cpp [--depfile OUTPUT.d]\n"
    "Compile a program's resource script (bitmaps, icons, cursors, strings, dialogs) into C++ at\n"
    "build time. A bad script is reported as FILE:LINE: REASON, and no output is written.\n"
    "\n"
    "  -o OUTPUT.cpp        the C++ source to write\n"
    "      --depfile OUTPUT.d   a make dependency file naming every file the script reads\n"
    "      --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "Exit status: 0 written, 1 a bad script, 2 a mistake in the command line.\n";

int usage()
{
    std::cerr << "rc: SCRIPT.rc and -o OUTPUT.cpp are needed (rc --help shows the usage)\n";
    return 2;
}

std::string escapeForMake(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Must run before the loop, which would reject --help and --version as unknown options.
    if (mv::tools::answerStandardOption(argc, argv, "rc", Help))
        return 0;
    std::string input, output, depfile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that comes last without its value fails this test and, as it starts with a
        // dash, ends in usage(). So does a second script name.
        if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (arg == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && input.empty())
            input = arg;
        else
            return usage();
    }
    if (input.empty() || output.empty())
        return usage();

    try {
        mv::rc::Script script = mv::rc::parseScript(input);
        std::ostringstream source;
        mv::rc::emitSource(script, fs::path(input).filename().string(), source);
        // Through a temporary file, so a failed or interrupted run never leaves half an output.
        std::string error;
        if (!mv::mvpack::writeFileAtomically(output, source.str(), {}, error)) {
            std::cerr << "rc: " << error << "\n";
            return 1;
        }
        if (!depfile.empty()) {
            std::string rule = escapeForMake(output) + ":";
            // The list starts with the script itself, so a change to the script, a header or a
            // picture triggers a rebuild.
            for (const auto& dependency : script.dependencies)
                rule += " " + escapeForMake(dependency);
            if (!mv::mvpack::writeFileAtomically(depfile, rule + "\n", {}, error)) {
                std::cerr << "rc: " << error << "\n";
                return 1;
            }
        }
    } catch (const mv::rc::CompileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}

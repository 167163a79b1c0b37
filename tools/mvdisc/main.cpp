/*
 * main.cpp -- mvdisc, the disc maker: mvdisc [OPTION]... FOLDER IMAGE (see the help text below).
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "DiscLayout.h"
#include "ToolInfo.h"
#include "Xorriso.h"

namespace fs = std::filesystem;
using namespace mv::mvdisc;

namespace {

// Runs the disc maker from command line to finished image. It checks the operands and the label
// first, then the names Windows 3.1 must read, and only then prepares the extra files and has the
// image written. Mistakes in the command line go through usage, later failures through refused,
// and both return the exit status that main passes on. The extra files live in a temporary folder
// that has to last until the image is written.
constexpr int ExitWritten = 0;
constexpr int ExitRefused = 1;
// The autorun script must be executable to be started on Linux; AUTORUN.INF is only read and gets
// 0644.
constexpr mode_t ScriptMode = 0755;

const char* const Help =
    "Usage: mvdisc [OPTION]... FOLDER IMAGE\n"
    "Write the CD folder FOLDER as the ISO 9660 disc image IMAGE, with xorriso: ISO level 1 names\n"
    "for Windows 3.1, Joliet names for later Windows, Rock Ridge for Linux, and the files' own dates.\n"
    "AUTORUN.INF (open=SETUP.EXE, with its icon) and the freedesktop autorun script are added at the\n"
    "root unless FOLDER has its own.\n"
    "\n"
    "  -V, --label=LABEL   the volume label: 1 to 32 capitals, digits or '_'\n"
    "                      (default: FOLDER's name in capitals)\n"
    "      --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "\n"
    "Names that Windows 3.1 cannot read from a CD (no 8.3 name of capitals, digits and '_') among\n"
    "the root's files and in the disk sets that FOLDER's MVSETUP.INI gives Windows 3.1 are refused:\n"
    "mvdisc lists them and writes nothing.\n"
    "\n"
    "Exit status: 0 when the image was written, 1 when names were refused or xorriso failed,\n"
    "2 for a mistake in the command line.\n";

int usage(const std::string& reason) { return mv::tools::reportUsageMistake("mvdisc", reason); }

int refused(const std::string& reason)
{
    std::cerr << "mvdisc: " << reason << "\n";
    return ExitRefused;
}

struct Command {
    std::string label;
    std::vector<std::string> operands;
};

// Options and operands may be mixed in any order, and the last label given wins. Only the number
// of operands is checked here; main checks what they name.
bool parse(int argc, char** argv, Command& command, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "-V" || word == "--label") {
            if (i + 1 >= argc) {
                error = word + " needs a LABEL";
                return false;
            }
            // The next word is taken as the label whatever it looks like, even with a leading
            // dash; main's label check then judges it.
            command.label = argv[++i];
        } else if (word.rfind("--label=", 0) == 0) {
            // 8 is the length of "--label=". An empty rest leaves the label empty, which main
            // treats as not given.
            command.label = word.substr(8);
        } else if (word.size() > 1 && word[0] == '-') {
            // A single "-" is not an option by this test and counts as an operand.
            error = "unknown option " + word;
            return false;
        } else {
            command.operands.push_back(word);
        }
    }
    if (command.operands.size() != 2) {
        error = command.operands.size() < 2 ? "FOLDER and IMAGE are both needed" : "only FOLDER and IMAGE are given";
        return false;
    }
    return true;
}

// Compares resolved paths, so links and ".." cannot hide that the image lies inside;
// weakly_canonical also accepts an image that does not exist yet. For the folder /a/disc,
// /a/disc/x.iso gives "x.iso" and is inside, while /a/x.iso gives "../x.iso" and is not.
bool liesWithin(const fs::path& path, const fs::path& folder)
{
    std::error_code ec;
    fs::path relative = fs::weakly_canonical(path, ec).lexically_relative(fs::weakly_canonical(folder, ec));
    return !relative.empty() && *relative.begin() != "..";
}

// A temporary folder for the files mvdisc adds, removed again when it goes.
struct ExtrasFolder {
    fs::path path;
    ExtrasFolder()
    {
        // mkdtemp replaces the six X in place, so the pattern then holds the real name. On failure
        // path stays empty, which main tests before writing anything into it.
        std::string pattern = (fs::temp_directory_path() / "mvdisc-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ExtrasFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
    fs::path write(const std::string& name, const char* text, mode_t mode) const
    {
        fs::path file = path / name;
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before its mode is set.
        std::ofstream(file, std::ios::binary) << text;
        ::chmod(file.c_str(), mode);
        return file;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (mv::tools::answerStandardOption(argc, argv, "mvdisc", Help))
        return ExitWritten;
    Command command;
    std::string error;
    if (!parse(argc, argv, command, error))
        return usage(error);
    fs::path folder = command.operands[0], image = command.operands[1];
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return usage("no such folder: " + folder.string());
    // Made absolute first because a bare name such as disc.iso has an empty parent path.
    if (!fs::is_directory(fs::absolute(image, ec).parent_path(), ec))
        return usage("no folder for the image " + image.string());
    // An image inside the folder would be among the files being read while it is written.
    if (liesWithin(image, folder))
        return usage("the image " + image.string() + " would lie inside the folder it is made of");
    std::string label = command.label.empty() ? defaultLabel(folder) : command.label;
    if (!isValidLabel(label))
        return usage("the label '" + label + "' is not 1 to 32 capitals, digits or '_'");

    std::vector<std::string> names;
    // Comes before any extra file or image is made, so a refusal leaves nothing behind.
    if (!namesWindows31Refuses(folder, names, error))
        return refused(error);
    if (!names.empty()) {
        std::cerr << "mvdisc: " << folder.string() << ": " << names.size()
                  << (names.size() == 1 ? " name" : " names") << " that Windows 3.1 cannot read from a CD (no 8.3 name):\n";
        for (const std::string& name : names)
            std::cerr << "  " << name << "\n";
        return ExitRefused;
    }

    ImageRequest request{folder, image, label, {}};
    // Declared in main's own scope because the request holds only paths into this folder; its
    // destructor removes the files on every return below.
    ExtrasFolder extras;
    if (extras.path.empty())
        return refused("cannot make a temporary folder");
    if (rootEntry(folder, "AUTORUN.INF").empty()) {
        // The built-in AUTORUN.INF starts SETUP.EXE, so without that file the added script would
        // point at nothing. A folder with its own AUTORUN.INF does not need one.
        if (rootEntry(folder, "SETUP.EXE").empty())
            return refused(folder.string() + " has no SETUP.EXE at its root for AUTORUN.INF to start; "
                                             "give it an AUTORUN.INF of its own");
        request.extras.emplace_back("AUTORUN.INF", extras.write("AUTORUN.INF", AutorunInf, 0644));
    }
    if (!hasAutorunScript(folder))
        request.extras.emplace_back("autorun", extras.write("autorun", AutorunScript, ScriptMode));
    if (!writeImage(request, error))
        return refused(error);
    return ExitWritten;
}

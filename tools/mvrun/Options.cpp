/*
 * Options.cpp -- the table of mvrun's options and the parser that walks it (see Options.h).
 *
 * To add an option, add a row: its name, the name of its value (null for a flag), one line of help,
 * and what it does to Options.
 */
#include "Options.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <string_view>

namespace mv::mvrun {

namespace fs = std::filesystem;

namespace {

// Turns mvrun's arguments into an Options value, and prints the same table of options as help
// text. parseOptions looks up each option's row, sees to it that a value is present just when the
// row names one, and calls the row's apply function to check and store it. A failing apply gives a
// bare reason, and parseOptions puts the option's name in front. Drives are only recorded here as
// mount requests. The first word that is no option becomes the program, and the words after it its
// command line.
struct OptionRow {
    // Without the leading dashes, as parseOptions cuts them off before it compares.
    const char* name;
    const char* value;   // null: a flag without value
    const char* help;
    // Takes the Options to change, the value (empty for a flag) and the place for a reason; false
    // ends the parse.
    std::function<bool(Options&, const std::string&, std::string&)> apply;
};

std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    // The error code form does not throw when the current folder cannot be read; the path is then
    // kept as given. Normalising works on the text alone, so the file need not exist yet.
    fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// "[X:]PATH": the drive letter when the value starts with one, else the default letter. PATH is a
// host folder, or with allowImage also a disc image file.
bool splitLetter(std::string text, char defaultLetter, char& letter, std::string& path, std::string& error,
                 bool allowImage = false)
{
    letter = defaultLetter;
    // "d:/srv/cd" gives letter D and path /srv/cd. A host folder whose own name starts like this
    // must be written with something in front, as in ./a:b.
    if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        text.erase(0, 2);
    }
    // Also reached for a bare "X:", whose letter has just been cut off.
    if (text.empty()) {
        error = "no host folder given";
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(text, ec) && !(allowImage && fs::is_regular_file(text, ec))) {
        error = (allowImage ? "no such folder or disc image: " : "no such folder: ") + text;
        return false;
    }
    path = absolutePath(text);
    return true;
}

bool mountCdrom(Options& o, const std::string& value, std::string& error)
{
    MountRequest mount;
    if (!splitLetter(value, 'E', mount.letter, mount.hostFolder, error, true))
        return false;
    // The spec carries no letter: "F:/srv/cd" becomes letter F and spec cdrom:/srv/cd.
    mount.spec = "cdrom:" + mount.hostFolder;
    o.mounts.push_back(mount);
    return true;
}

// "[X:]PATH[:DEVICE-TYPE]": a trailing ":N" with N a DOS device type 0-9 gives the type.
bool mountDiskette(Options& o, const std::string& value, std::string& error)
{
    std::string text = value;
    int deviceType = 7;   // 1.44 MB 3.5-inch diskette
    size_t colon = text.rfind(':');
    // A colon at position 1 belongs to a drive letter, so "A:5" is folder 5 on drive A, not device
    // type 5. "B:/srv/a:2" has its last colon at 8 and gives type 2, letter B and folder /srv/a.
    if (colon != std::string::npos && colon > 1 && colon + 1 < text.size()) {
        std::string type = text.substr(colon + 1);
        bool digits = type.find_first_not_of("0123456789") == std::string::npos;
        // Anything but digits after the last colon stays part of the folder's name, as in
        // /srv/disk:old.
        if (digits) {
            if (type.size() > 1) {
                error = "device type " + type + " is not 0 to 9";
                return false;
            }
            deviceType = type[0] - '0';
            // The type must be off the text before splitLetter looks for the folder on the host.
            text.resize(colon);
        }
    }
    MountRequest mount;
    if (!splitLetter(text, 'A', mount.letter, mount.hostFolder, error))
        return false;
    mount.spec = "removable:" + std::to_string(deviceType) + ":" + mount.hostFolder;
    o.mounts.push_back(mount);
    return true;
}

bool oneOf(const std::string& value, std::initializer_list<std::string_view> allowed, std::string& error)
{
    // Words must match exactly, case included: --display X11 is refused with "'X11' is not one of
    // x11 memory auto".
    for (auto word : allowed)
        if (value == word)
            return true;
    error = "'" + value + "' is not one of";
    for (auto word : allowed)
        error += " " + std::string(word);
    return false;
}

const std::vector<OptionRow>& table()
{
    // Built once, on the first call, and never changed, so parseOptions may keep pointers to its
    // rows. The order of the rows is their order in the help text.
    static const std::vector<OptionRow> rows = {
        {"machine", "DIR", "the machine folder (a missing or empty folder becomes a new machine)",
         [](Options& o, const std::string& v, std::string&) {
             o.machine = v;
             return true;
         }},
        {"cdrom", "[X:]PATH", "mount a host folder or an ISO 9660 image as CD-ROM drive X: (E: by default)",
         mountCdrom},
        {"diskette", "[X:]PATH[:TYPE]", "mount a host folder as removable drive X: (A:, device type 7)",
         mountDiskette},
        {"windows", "VERSION", "the Windows version to report: 3.10, 3.95, 4.0, 3.10+nt, 31, 95, nt4",
         [](Options& o, const std::string& v, std::string& error) {
             o.windows = mv::kernel::parseWindowsVersion(v);
             if (!o.windows)
                 error = "'" + v + "' is not a Windows version";
             return o.windows.has_value();
         }},
        {"allow-host-programs", nullptr, "let host programs (scripts, other ELF files) on CD-ROM and diskette drives run",
         [](Options& o, const std::string&, std::string&) {
             o.allowHostPrograms = true;
             return true;
         }},
        {"trace", "FILE", "write the trace of every program of the run to FILE",
         [](Options& o, const std::string& v, std::string& error) {
             // Made absolute before the check, since a bare file name has an empty parent path.
             // The folder must exist; the file itself is emptied or created when the run starts.
             o.trace = absolutePath(v);
             std::error_code ec;
             if (!fs::is_directory(fs::path(o.trace).parent_path(), ec)) {
                 error = "no folder for the trace file " + v;
                 return false;
             }
             return true;
         }},
        {"wait", nullptr, "return when every program of the run has ended, with the first one's status",
         [](Options& o, const std::string&, std::string&) {
             o.wait = true;
             return true;
         }},
        {"display", "x11|memory|auto", "where windows appear",
         [](Options& o, const std::string& v, std::string& error) {
             // Stored before it is checked, so after a failed parse options may hold a refused
             // word and should not be used.
             o.display = v;
             return oneOf(v, {"x11", "memory", "auto"}, error);
         }},
        {"dialogs", "auto|ask", "auto answers every dialog and message box with its default button",
         [](Options& o, const std::string& v, std::string& error) {
             o.dialogs = v;
             return oneOf(v, {"auto", "ask"}, error);
         }},
        {"script", "FILE", "drive the display with the commands of FILE (real input, PNG snapshots)",
         [](Options& o, const std::string& v, std::string&) {
             // The file is not looked at here; the run loads it before it starts the program.
             o.script = absolutePath(v);
             return true;
         }},
        {"help", nullptr, "display this help and exit",
         [](Options& o, const std::string&, std::string&) {
             o.help = true;
             return true;
         }},
        {"version", nullptr, "output version information and exit",
         [](Options& o, const std::string&, std::string&) {
             o.version = true;
             return true;
         }},
    };
    return rows;
}

} // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    // Shared by both loops: where the options end, it stands on the program's word.
    int i = 1;
    for (; i < argc; ++i) {
        std::string word = argv[i];
        // The word after "--" is the program even when it starts with a dash.
        if (word == "--") {
            ++i;
            break;
        }
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            // There are no short options, so -w is refused instead of being taken for the program.
            if (!word.empty() && word[0] == '-') {
                error = "unknown option " + word;
                return false;
            }
            break;
        }
        std::string name = word.substr(2), value;
        bool inlineValue = false;
        // Cut at the first equals sign, so --trace=/tmp/a=b gives the value /tmp/a=b. After
        // "--trace=" the value is empty but counts as given, and the next word is not taken for
        // it.
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const OptionRow* row = nullptr;
        for (const auto& candidate : table())
            if (name == candidate.name)
                row = &candidate;
        if (!row) {
            error = "unknown option --" + name;
            return false;
        }
        if (row->value && !inlineValue) {
            if (i + 1 >= argc) {
                error = "--" + name + " needs " + row->value;
                return false;
            }
            // The next word is taken whatever it looks like: in "--machine --wait" the folder is
            // --wait.
            value = argv[++i];
        } else if (!row->value && inlineValue) {
            error = "--" + name + " takes no value";
            return false;
        }
        std::string reason;
        if (!row->apply(options, value, reason)) {
            error = "--" + name + ": " + reason;
            return false;
        }
        // Leaves with program still empty and later words unread, so the caller must look at help
        // and version before it uses the program.
        if (options.help || options.version)
            return true;
    }
    if (i >= argc) {
        error = "no program given (see mvrun --help)";
        return false;
    }
    options.program = argv[i++];
    for (; i < argc; ++i) {
        // Arguments are joined without quoting, so one that holds blanks can no longer be told
        // from several.
        if (!options.commandLine.empty())
            options.commandLine += ' ';
        options.commandLine += argv[i];
    }
    return true;
}

std::string usageText()
{
    std::string text = "Usage: mvrun [OPTION]... PROGRAM [COMMAND LINE]...\n"
                       "Run a program of the suite on a machine. PROGRAM is a DOS path (E:\\SETUP.EXE) or a\n"
                       "host path on one of the machine's drives; the words after it are its command line.\n\n";
    for (const auto& row : table()) {
        std::string left = std::string("      --") + row.name + (row.value ? std::string("=") + row.value : "");
        // Help starts in column 32 where the left part is shorter. The --diskette row is exactly
        // 32 characters long, so it gets two blanks instead and its help starts at 34.
        if (left.size() < 32)
            left.resize(32, ' ');
        else
            left += "  ";
        text += left + row.help + "\n";
    }
    text += "\nA CD-ROM drive may be a host folder or an ISO 9660 image, read in place without unpacking it.\n"
            "\nExit status: with --wait the first program's status, else 0 once it started; 2 for a mistake\n"
            "of the user (one line on stderr). Interrupted (SIGINT, SIGTERM, SIGHUP) while it waits, mvrun\n"
            "stops every program of the run and ends by that signal.\n";
    return text;
}

} // namespace mv::mvrun

/*
 * main.cpp -- mvreg, the registry editor for CD authors:
 *
 *   mvreg [--machine DIR] list [KEY] | get KEY | set KEY VALUE | delete KEY | export [KEY] | import FILE
 *                         | check | restore
 *
 * KEY is a path below HKEY_CLASSES_ROOT (the root's name in front is accepted). Without
 * --machine the user's default machine is used. A user mistake is one line on stderr and exit
 * status 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include <mvplatform.h>

#include "Commands.h"
#include "ToolInfo.h"

namespace {

// Turns the command line into one call of a command function and returns that function's status.
// The standard options are answered first, then an optional --machine is taken off the front, and
// the first word left picks the command together with its number of operands. The machine has to
// be chosen before the command runs, because the commands work on the current machine's database.
// Results go to standard output, reasons to the error stream.
const char* const Help =
    "Usage: mvreg [--machine DIR] COMMAND [OPERAND]...\n"
    "Read and change the registration database of a machine, with the Reg calls the programs make.\n"
    "\n"
    "Commands:\n"
    "  list [KEY]          subkey names of KEY (the root when left out), one a line\n"
    "  get KEY             the text value of KEY\n"
    "  set KEY VALUE       set the value, creating every missing level of KEY\n"
    "  delete KEY          delete KEY with all its subkeys\n"
    "  export [KEY]        the subtree of KEY (all of it when left out) as REGEDIT4 text\n"
    "  import FILE         apply such a text, checked whole, as one transaction\n"
    "  check               check the database fully; a damaged one is told in one line\n"
    "  restore             put back the last good copy of a damaged database\n"
    "\n"
    "Options:\n"
    "      --machine DIR   the machine folder (default: the user's default machine)\n"
    "      --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "\n"
    "KEY is a backslash-separated path below HKEY_CLASSES_ROOT, such as SOFTWARE\\Morvane; a key\n"
    "name is 1 to 255 characters without control characters.\n"
    "\n"
    "Exit status: 0 done, 1 a database that cannot be opened, read or written, or is damaged,\n"
    "2 a mistake of the user.\n";

int usage(const std::string& reason)
{
    // Returns the status as well as printing, so that main can report a mistake and leave in one
    // statement.
    std::cerr << "mvreg: " << reason << " (mvreg --help shows the commands)\n";
    return mv::mvreg::ExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace mv::mvreg;
    if (mv::tools::answerStandardOption(argc, argv, "mvreg", Help))
        return ExitOk;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Recognised only as the first word. In "list --machine DIR" both words count as operands, and
    // list is refused for having two.
    if (!args.empty() && args[0] == "--machine") {
        if (args.size() < 2)
            return usage("--machine needs a folder");
        // A folder that cannot be used counts as a mistake of the user, so the status is 2, not 1.
        if (!MvUseMachine(args[1].c_str())) {
            std::cerr << "mvreg: " << MvLastError() << "\n";
            return ExitUsage;
        }
        // With both words gone the command is args[0] in either case. This must stay before
        // command is bound below, as that is a reference into args.
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        return usage("no command given");

    const std::string& command = args[0];
    size_t operands = args.size() - 1;
    // Counts from the first word after the command; one that was left out reads as an empty
    // string, which stands for the root in list and export.
    auto operand = [&](size_t i) { return i < operands ? args[i + 1] : std::string(); };
    auto wants = [&](size_t least, size_t most) { return operands >= least && operands <= most; };

    // Name and operand count are tested together here and below, so a known command with a wrong
    // count falls through to the end.
    if (command == "list" && wants(0, 1))
        return listKeys(operand(0), std::cout, std::cerr);
    if (command == "get" && wants(1, 1))
        return getValue(operand(0), std::cout, std::cerr);
    if (command == "set" && wants(2, 2))
        return setValue(operand(0), operand(1), std::cerr);
    if (command == "delete" && wants(1, 1))
        return deleteKey(operand(0), std::cerr);
    if (command == "export" && wants(0, 1))
        return exportKeys(operand(0), std::cout, std::cerr);
    if (command == "import" && wants(1, 1))
        return importFile(operand(0), std::cerr);
    if (command == "check" && wants(0, 0))
        return checkDatabase(std::cerr);
    if (command == "restore" && wants(0, 0))
        return restoreBackup(std::cerr);
    // A known name gets here only with a wrong count. A new command must be added to this list
    // too, or a wrong count for it would be reported as an unknown command.
    if (command == "list" || command == "get" || command == "set" || command == "delete" || command == "export" ||
        command == "import" || command == "check" || command == "restore")
        return usage("wrong number of operands for " + command);
    return usage("unknown command '" + command + "'");
}

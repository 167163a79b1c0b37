/*
 * MvregTool.cpp -- running mvreg from the tests (see MvregTool.h).
 */
#include "MvregTool.h"

#include <cstdlib>

// Turns a machine and arguments into a quoted shell command line for mvreg and runs it.
std::string shellQuote(const std::string& text)
{
    std::string out = "'";
    // A quote ends the quoted text, follows escaped, and opens it again: a'b becomes 'a'\''b'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string mvregCommand(const TempMachine& machine)
{
    return shellQuote(MVREG_PATH) + " --machine " + shellQuote(machine.folder().string());
}

ProgramRun mvreg(const TempMachine& machine, const std::string& arguments)
{
    return runShell(mvregCommand(machine) + " " + arguments);
}

int attackRounds(int quick)
{
    const char* soak = std::getenv("MV_SOAK_ROUNDS");
    // atoi gives 0 for text without a number, which, like zero or a negative number, means quick.
    int rounds = soak ? std::atoi(soak) : 0;
    return rounds > 0 ? rounds : quick;
}

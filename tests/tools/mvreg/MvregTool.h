/*
 * MvregTool.h -- running mvreg as a user does, for the tests of the registry editor and of the
 * attacks on the registration database through it.
 */
#pragma once

#include <string>

#include "ProgramRun.h"
#include "TempMachine.h"

// mvreg with --machine for the machine, quoted for the shell: the start of a command line.
std::string mvregCommand(const TempMachine& machine);
// Runs mvreg on the machine with arguments already quoted for the shell.
ProgramRun mvreg(const TempMachine& machine, const std::string& arguments);
// Quotes a text for the shell.
std::string shellQuote(const std::string& text);

// How many rounds a loop of attacks runs: the few given for every test run, or MV_SOAK_ROUNDS of
// them under make soak.
int attackRounds(int quick);

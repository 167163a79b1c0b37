/*
 * ProgramRun.h -- runs a program of the build as a user runs it and waits for it: its exit status
 * and what it wrote to stdout and stderr.
 *
 *   ProgramRun r = runProgram({MVPACK_BINARY, "--check", "setup.exz"});
 *   ProgramRun s = runShell("'" MVCHECK_BINARY "' '" + cd + "' 2>&1", {.directory = folder});
 */
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
    int status = -1;   // the exit code; -1 when the program did not exit (a signal ended it)
    std::string out;
    std::string err;
};

struct ProgramSettings {
    std::filesystem::path directory{};                                 // where it runs; empty: here
    std::vector<std::pair<std::string, std::string>> environment{};    // variables set for it
    std::vector<std::string> unset{};                                  // variables taken away from it
};

// Starts argv[0] (a path) with the arguments argv[1...], without a shell, its stdout and stderr
// going to the two files; the child's pid, which the caller waits for.
pid_t startProgram(const std::vector<std::string>& argv, const ProgramSettings& settings,
                   const std::filesystem::path& out, const std::filesystem::path& err);
// Runs argv[0] (a path) with the arguments argv[1...], without a shell.
ProgramRun runProgram(const std::vector<std::string>& argv, const ProgramSettings& settings = {});
// Runs a command line of /bin/sh, with its words quoted for the shell.
ProgramRun runShell(const std::string& command, const ProgramSettings& settings = {});

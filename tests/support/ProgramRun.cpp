/*
 * ProgramRun.cpp -- see ProgramRun.h. The output goes through files rather than pipes, so that a
 * program that writes much to both streams never blocks on a pipe the test does not read yet.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProcessTestSupport.h"

namespace fs = std::filesystem;

// Starts a program with fork and execv and collects its exit code and output. runShell hands its
// command to runProgram, which makes a scratch folder, has startProgram send both streams to files
// there, waits, and reads the files only after the program has ended.
pid_t startProgram(const std::vector<std::string>& argv, const ProgramSettings& settings, const fs::path& out,
                   const fs::path& err)
{
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (auto& w : words)
        args.push_back(w.data());
    // execv finds the end of the arguments by this null; the pointers refer into words, which must
    // stay unchanged until then.
    args.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        // The directory changes first, so relative paths of the program and of the output files
        // are resolved there. _exit ends the child without running the test process's exit
        // handlers.
        if (!settings.directory.empty() && ::chdir(settings.directory.c_str()) != 0)
            ::_exit(127);
        for (const auto& [name, value] : settings.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        // Runs after the settings above, so a name in both lists ends up unset.
        for (const auto& name : settings.unset)
            ::unsetenv(name.c_str());
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

ProgramRun runProgram(const std::vector<std::string>& argv, const ProgramSettings& settings)
{
    std::string pattern = (fs::temp_directory_path() / "mv-run-XXXXXX").string();
    ProgramRun run;
    // Returns the default result, status -1 and empty texts, when there is nothing to run or no
    // scratch folder.
    if (argv.empty() || !mkdtemp(pattern.data()))
        return run;
    fs::path scratch = pattern, out = scratch / "out", err = scratch / "err";
    pid_t pid = startProgram(argv, settings, out, err);
    int status = pid > 0 ? waitForProcess(pid) : -1;
    // Exit code 3 gives 3, death by a signal gives -1; a program that could not be executed shows
    // as 127.
    run.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readHostFile(out.string());
    run.err = readHostFile(err.string());
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return run;
}

ProgramRun runShell(const std::string& command, const ProgramSettings& settings)
{
    return runProgram({"/bin/sh", "-c", command}, settings);
}

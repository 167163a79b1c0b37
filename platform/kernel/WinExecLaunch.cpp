/*
 * WinExecLaunch.cpp -- see WinExecLaunch.h. Hides how the program file is found (DOS path rules,
 * ".EXE" added), the double fork that leaves no zombie behind, and the close-on-exec pipe through
 * which the parent learns whether exec worked.
 */
#include "kernel/WinExecLaunch.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "core/ArgumentPointers.h"
#include "kernel/DosPath.h"
#include "kernel/DriveFiles.h"
#include "kernel/Machine.h"
#include "kernel/PeVersion.h"
#include "kernel/Process.h"
#include "kernel/ProgramKind.h"
#include "kernel/ProgramStart.h"
#include "kernel/Trace.h"
#include "kernel/WindowsProgramStart.h"

extern char** environ;

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

struct ProgramFile {
    UINT error = 0;
    std::string refusal;   // why the start rule refused the program (ProgramStart.h)
    std::string dosPath;
    fs::path host;
};

ProgramFile failed(UINT code)
{
    ProgramFile file;
    file.error = code;
    return file;
}

bool hasExtension(const DosName& name)
{
    return !name.parts.empty() && name.parts.back().find('.') != std::string::npos;
}


// The program file of a WinExec command: a DOS path against the current drive and directory; a name
// without extension gets ".EXE" when that file exists.
ProgramFile findProgram(std::string_view program)
{
    if (program.empty())
        return failed(kExecFileNotFound);
    PathStatus status = PathStatus::Ok;
    auto resolved = resolveDosPath(program, &status);
    if (!resolved)
        return failed(status == PathStatus::NoDrive ? kExecPathNotFound : kExecFileNotFound);
    if (resolved->missing > 1)
        return failed(kExecPathNotFound);
    if (!hasExtension(resolved->name)) {
        auto withExe = resolveDosPath(std::string(program) + ".EXE");
        if (withExe && isFilePath(*withExe))
            resolved = std::move(withExe);
    }
    if (resolved->missing > 0)
        return failed(kExecFileNotFound);
    if (isDirectoryPath(*resolved))
        return failed(kExecFileNotFound);
    // A Windows executable on a folder needs no execute permission: the host never executes it
    // itself (files copied from a CD often lack it). On an image the extension decides anyway.
    bool windowsProgram = isFilePath(*resolved) && !resolved->image &&
                          programKindOfFile(resolved->host.c_str()) == ProgramKind::Windows;
    if (!mayExecute(*resolved) && !windowsProgram)
        return failed(kExecNotAProgram);
    auto host = executableHostFile(*resolved);
    if (!host)
        return failed(kExecNotAProgram);
    ProgramFile found;
    found.dosPath = resolved->name.text();
    found.host = *host;
    // On a disc image the host file is the program's copy, whose bytes are the program's.
    StartPlan plan = planStart(*resolved, programKindOfFile(host->c_str()));
    if (!plan.run) {
        found.error = plan.refusal;
        found.refusal = plan.reason;
    }
    return found;
}

// One line on stderr and one trace event for a program the start rule refused.
void reportRefusal(const ProgramFile& file)
{
    std::fprintf(stderr, "mv: %s not started: %s\n", file.dosPath.c_str(), file.refusal.c_str());
    TraceEvent("refused").str("file", file.dosPath).str("why", file.refusal).emit();
}

UINT codeOfExecError(int error)
{
    switch (error) {
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
        return kExecNoMemory;
    default:   // ENOEXEC, EACCES, a missing script interpreter (ENOENT), ...
        return kExecNotAProgram;
    }
}

// The host folder of the current directory of the current drive; the drive's root when that
// directory has gone.
fs::path workingFolder()
{
    char drive = currentDrive();
    if (auto resolved = resolveDosPath(std::string{drive, ':'} + currentDirectory(drive));
        resolved && !resolved->image && resolved->missing == 0)
        return resolved->host;
    // A disc image has no host folder: the program starts in the host's root, out of everyone's way.
    const Drive* d = Machine::current().drive(drive);
    return d && !d->image ? d->host : fs::path("/");
}

std::vector<std::string> childEnvironment(const std::string& dosPath, std::string_view tail, int show)
{
    std::map<std::string, std::string> set;
    set["MV_MODULE"] = dosPath;
    set["MV_CMDLINE"] = std::string(tail);
    set["MV_SHOW"] = std::to_string(show);
    for (auto& [name, value] : Machine::current().exportForChild())
        set[name] = value;
    for (auto& [name, value] : exportDirectoriesForChild())
        set[name] = value;
    std::vector<std::string> removed;
    if (kernel::traceEnabled()) {
        set["MV_TRACE"] = kernel::traceFile();
        set["MV_RUN_T0"] = std::to_string(kernel::runStartMilliseconds());
    } else {
        removed.push_back("MV_TRACE");
    }

    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        std::string name(text.substr(0, text.find('=')));
        if (set.count(name) || std::find(removed.begin(), removed.end(), name) != removed.end())
            continue;
        env.emplace_back(text);
    }
    for (auto& [name, value] : set)
        env.push_back(name + "=" + value);
    return env;
}

std::vector<std::string> childArguments(const fs::path& host, std::string_view tail)
{
    std::vector<std::string> args{host.string()};
    for (std::string& word : commandTailWords(tail))
        args.push_back(std::move(word));
    return args;
}

// One report through the pipe: 'P' with the program's pid from the middle process, 'E' with errno
// from a failed exec or fork. Each is written by one write() of less than PIPE_BUF bytes, so the
// two writers never interleave.
struct Report {
    char tag;
    int value;
};

void sendReport(int fd, char tag, int value)
{
    Report report{tag, value};
    ssize_t written = ::write(fd, &report, sizeof report);
    (void)written;
}

// What the host executes for the program file: the file itself, or for a Windows executable our
// native build of it or the helper that runs it under Wine (which finds the file in MV_MODULE).
// kExecNotAProgram when nothing on this host can run it.
UINT hostCommand(const ProgramFile& file, std::string_view tail, std::string& path, std::vector<std::string>& args)
{
    path = file.host;
    args = childArguments(file.host, tail);
    if (programKindOfFile(file.host.c_str()) != ProgramKind::Windows)
        return kExecStarted;
    WindowsProgramPlan plan = planWindowsProgram(file.host);
    switch (plan.kind) {
    case WindowsProgramPlan::Kind::BuiltIn:
        path = plan.executable.string();
        args = childArguments(plan.executable, tail);
        TraceEvent("standin").str("file", file.dosPath).str("module", plan.module).str("native", path).emit();
        return kExecStarted;
    case WindowsProgramPlan::Kind::Wine:
        path = plan.executable.string();
        args = {path, file.host};
        return kExecStarted;
    case WindowsProgramPlan::Kind::NoWine:
        break;
    }
    std::string why = "a Windows program that Wine would run, and Wine is not installed";
    std::fprintf(stderr, "mv: %s not started: %s\n", file.dosPath.c_str(), why.c_str());
    TraceEvent("refused").str("file", file.dosPath).str("why", why).emit();
    return kExecNotAProgram;
}

} // namespace

LaunchResult locateProgram(std::string_view program)
{
    LaunchResult result;
    ProgramFile file = findProgram(program);
    result.code = file.error ? file.error : kExecStarted;
    result.dosPath = file.dosPath;
    return result;
}

LaunchResult launchProgram(std::string_view program, std::string_view tail, int show)
{
    LaunchResult result;
    ProgramFile file = findProgram(program);
    if (!file.refusal.empty()) {
        reportRefusal(file);
        result.refused = true;
    }
    if (file.error) {
        result.code = file.error;
        return result;
    }
    result.dosPath = file.dosPath;
    std::string path;
    std::vector<std::string> argTexts;
    if (UINT code = hostCommand(file, tail, path, argTexts); code != kExecStarted) {
        result.code = code;
        return result;
    }

    // Everything the children need is made before fork: between fork and exec only calls that are
    // safe in a child of a possibly threaded process are made.
    std::vector<std::string> envTexts = childEnvironment(file.dosPath, tail, show);
    std::vector<char*> envp = core::argumentPointers(envTexts), argv = core::argumentPointers(argTexts);
    std::string cwd = workingFolder().string();

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.code = kExecOutOfMemory;
        return result;
    }
    pid_t middle = ::fork();
    if (middle == 0) {
        // The middle process only forks the program and ends, so the program is no child of the
        // caller: nobody has to wait for it, and a subreaper (mvrun --wait) inherits it.
        ::close(fds[0]);
        pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(cwd.c_str()) != 0) {
                // The folder went away: the program still starts, in the folder of the caller.
            }
            // The program gets the standard streams only: files, locks and display connections of
            // the caller stay with the caller. Signals blocked by the caller are unblocked again.
            ::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(path.c_str(), argv.data(), envp.data());
            sendReport(fds[1], 'E', errno);
            ::_exit(127);
        }
        if (child < 0)
            sendReport(fds[1], 'E', errno);
        else
            sendReport(fds[1], 'P', child);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (middle < 0) {
        ::close(fds[0]);
        result.code = kExecOutOfMemory;
        return result;
    }

    // The pipe reaches end of file when the middle process has ended and the program has exec'd
    // (close-on-exec) or died.
    std::string received;
    char buffer[64];
    while (true) {
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }

    int execError = 0;
    for (size_t at = 0; at + sizeof(Report) <= received.size(); at += sizeof(Report)) {
        Report report;
        std::memcpy(&report, received.data() + at, sizeof report);
        if (report.tag == 'P')
            result.pid = report.value;
        else if (report.tag == 'E')
            execError = report.value;
    }
    if (execError)
        result.code = result.pid ? codeOfExecError(execError) : kExecOutOfMemory;
    else
        result.code = result.pid ? kExecStarted : kExecOutOfMemory;
    return result;
}

std::vector<std::string> commandTailWords(std::string_view tail)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start < tail.size()) {
        size_t end = tail.find(' ', start);
        if (end == std::string_view::npos)
            end = tail.size();
        if (end > start)
            words.emplace_back(tail.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

} // namespace mv::kernel

/*
 * Process.cpp -- the start and the end of a program of the suite: which machine it runs on, its
 * module path, its command tail and show command, its instance handles and trace name.
 *
 * A program started by WinExec or mvrun learns everything from the MV_ variables its parent set. A
 * program started by hand from a host shell takes its command tail from argv and its module path
 * from where its file lies on the machine's drives.
 */
#include "kernel/Process.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/AsciiText.h"
#include "kernel/DosPath.h"
#include "kernel/Machine.h"
#include "kernel/ModuleInstances.h"
#include "kernel/Trace.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

// Where a program that lies on none of the machine's drives says it is: a folder that does not exist
// on C:, so that every file the program looks for beside itself is missing, which it reports in its
// own way.
constexpr const char* kOffDriveFolder = "C:\\OFFDRIVE\\";

std::string& moduleSlot()
{
    static std::string path;
    return path;
}

// Reads and removes a variable that describes only this process, so that host programs it runs by
// other means do not take it for their own.
std::optional<std::string> takeVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    std::string text = value;
    ::unsetenv(name);
    return text;
}

std::optional<std::string> dosPathOfFile(const fs::path& host)
{
    std::error_code ec;
    if (host.empty() || !fs::is_regular_file(host, ec))
        return std::nullopt;
    return dosPathOfHost(host);
}

std::string hostExecutable()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The DOS path of a program started by hand: argv[0] first, because a link on a drive to a binary
// elsewhere names the place the user started; then the binary itself.
std::string moduleOfHandStart(int argc, char** argv)
{
    std::string exe = hostExecutable();
    if (argc > 0 && argv[0] && std::string_view(argv[0]).find('/') != std::string_view::npos)
        if (auto dos = dosPathOfFile(argv[0]))
            return *dos;
    if (auto dos = dosPathOfFile(exe))
        return *dos;
    std::string name = fs::path(exe.empty() && argc > 0 && argv[0] ? argv[0] : exe).filename().string();
    std::string module = kOffDriveFolder + core::asciiUpper(name);
    std::fprintf(stderr, "mv: %s lies on no drive of the machine; it runs as %s\n", exe.c_str(), module.c_str());
    return module;
}

std::string joinArguments(int argc, char** argv)
{
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            tail += ' ';
        tail += argv[i];
    }
    return tail;
}

// "E:\ENU\SET1\MIRABE.EXE" -> "MIRABE".
std::string programName(const std::string& module)
{
    size_t slash = module.find_last_of("\\:");
    std::string name = module.substr(slash == std::string::npos ? 0 : slash + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return core::asciiUpper(name);
}

} // namespace

ProcessStart startProcess(int argc, char** argv)
{
    Machine& machine = Machine::current();
    importDirectories();
    ::unsetenv("MV_CWD");
    ::unsetenv("MV_DIRS");

    ProcessStart start;
    auto module = takeVariable("MV_MODULE");
    moduleSlot() = module && !module->empty() ? *module : moduleOfHandStart(argc, argv);
    auto tail = takeVariable("MV_CMDLINE");
    start.commandLine = tail ? *tail : joinArguments(argc, argv);
    // A show command is a small number; anything else keeps SW_SHOWNORMAL.
    if (auto show = takeVariable("MV_SHOW"); show && !show->empty() && show->size() <= 2 &&
                                             show->find_first_not_of("0123456789") == std::string::npos)
        start.showCommand = std::atoi(show->c_str());

    std::string moduleName = programName(moduleSlot());
    kernel::setTraceProgramName(moduleName);
    InstanceHandles handles = registerInstance(machine.folder(), moduleName);
    start.instance = handles.instance;
    start.previousInstance = handles.previous;
    return start;
}

int endProcess(int winMainResult)
{
    kernel::TraceEvent("exit").num("code", winMainResult).emit();
    releaseInstance();
    // The host keeps the low byte of an exit status, so -1 becomes 255 as a DOS exit code would.
    return winMainResult & 0xFF;
}

const std::string& modulePath() { return moduleSlot(); }

} // namespace mv::kernel

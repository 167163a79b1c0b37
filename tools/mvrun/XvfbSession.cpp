/*
 * XvfbSession.cpp -- the run's own display and its programs (see XvfbSession.h).
 */
#include "XvfbSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "kernel/Machine.h"

namespace mv::mvrun {

namespace {

namespace fs = std::filesystem;

// A small /proc file, read with plain read(): a process that ends meanwhile fails the read
// (ESRCH), which a stream would turn into an exception.
bool readSmallFile(const fs::path& file, std::string& text)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return true;
}

// How long the programs get to end after SIGTERM before they are killed.
constexpr auto kStopTimeout = std::chrono::milliseconds(2000);
constexpr auto kPoll = std::chrono::milliseconds(20);

// Parent of every process of the host, from /proc/PID/stat (the field after the name in
// parentheses): the slow way, for kernels without /proc/PID/task/TID/children.
std::map<pid_t, pid_t> parentsOfAll()
{
    std::map<pid_t, pid_t> parents;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat;
        if (!readSmallFile(entry.path() / "stat", stat))
            continue;
        size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        long ppid = 0;
        if (rest >> state >> ppid)
            parents[static_cast<pid_t>(std::stol(name))] = static_cast<pid_t>(ppid);
    }
    return parents;
}

// The children of a process (of its main thread, which is where the run's programs fork).
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> out;
    std::string list;
    std::string self = std::to_string(parent);
    if (readSmallFile("/proc/" + self + "/task/" + self + "/children", list)) {
        std::istringstream in(list);
        for (long pid; in >> pid;)
            out.push_back(static_cast<pid_t>(pid));
        return out;
    }
    for (const auto& [pid, ppid] : parentsOfAll())
        if (ppid == parent)
            out.push_back(pid);
    return out;
}

// Every descendant of mvrun except the server.
std::vector<pid_t> descendants(pid_t server)
{
    std::vector<pid_t> out;
    for (pid_t child : childrenOf(getpid()))
        if (child != server)
            out.push_back(child);
    for (size_t i = 0; i < out.size(); ++i)
        for (pid_t grandchild : childrenOf(out[i]))
            out.push_back(grandchild);
    return out;
}

void reapFinished()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

} // namespace

bool needsOwnDisplay(const Options& options)
{
    if (!options.script.empty())
        return true;
    const char* display = std::getenv("DISPLAY");
    return !options.trace.empty() && (!display || !*display) && options.display != "memory";
}

std::unique_ptr<XvfbServer> startOwnDisplay(std::string& error)
{
    const auto& machine = mv::kernel::Machine::current();
    auto server = XvfbServer::start(machine.screenWidth(), machine.screenHeight(), error);
    if (server)
        ::setenv("DISPLAY", server->display().c_str(), 1);
    return server;
}

bool loadScript(const std::string& file, std::vector<ScriptCommand>& commands, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read script " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!parseScript(text.str(), commands, why)) {
        error = file + ":" + why;
        return false;
    }
    return true;
}

bool programsRemain(pid_t server)
{
    for (pid_t child : childrenOf(getpid()))
        if (child != server)
            return true;
    return false;
}

void stopPrograms(pid_t server)
{
    for (pid_t pid : descendants(server))
        kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    for (reapFinished(); programsRemain(server) && std::chrono::steady_clock::now() < deadline; reapFinished())
        std::this_thread::sleep_for(kPoll);
    // A program may start another one while it is being stopped, so the kill is repeated on every
    // round until none remains.
    for (reapFinished(); programsRemain(server); reapFinished()) {
        for (pid_t pid : descendants(server))
            kill(pid, SIGKILL);
        std::this_thread::sleep_for(kPoll);
    }
}

} // namespace mv::mvrun

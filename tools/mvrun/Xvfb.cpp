/*
 * Xvfb.cpp -- starting and stopping the run's own X server (see Xvfb.h).
 *
 * The server picks a free display number itself (-displayfd) and writes it to a pipe once it
 * accepts connections, so there is no race between choosing a number and another server taking it.
 */
#include "Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace mv::mvrun {

namespace {

// How long the server may take to come up, and to go away after SIGTERM before it is killed.
constexpr int kStartTimeoutMs = 15000;
constexpr auto kStopTimeout = std::chrono::milliseconds(3000);

// Reaps the child once it has ended, waiting up to `timeout`; false if it is still running then. A
// pidfd wakes the wait the moment the child ends; where the kernel has none (before Linux 5.3) the
// child is looked at every 20 ms.
bool reapedWithin(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool reaped = false;
    for (;;) {
        pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            reaped = true;
            break;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (ended >= 0) {
            pollfd readable{ended, POLLIN, 0};
            poll(&readable, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(20)));
        }
    }
    if (ended >= 0)
        close(ended);
    return reaped;
}

void stopServer(pid_t pid)
{
    kill(pid, SIGTERM);
    if (reapedWithin(pid, kStopTimeout))
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

std::unique_ptr<XvfbServer> XvfbServer::start(int width, int height, std::string& error, int depth, bool sharedMemory)
{
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return nullptr;
    }
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    if (!sharedMemory) {
        args.push_back("-extension");
        args.push_back("MIT-SHM");
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    if (pid == 0) {
        // The server goes with mvrun, whatever ends mvrun.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        setpgid(0, 0);   // keep the terminal's signals (Ctrl+C) for mvrun to handle
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);

    // The display number, one line, once the server listens.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    bool complete = false;
    while (!complete) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd pfd{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && !complete; ++i) {
            if (buf[i] == '\n')
                complete = true;
            else
                number += buf[i];
        }
    }
    close(fds[0]);
    if (!complete || number.empty()) {
        int status = 0;
        bool exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited)
            stopServer(pid);
        error = exited && WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "cannot start Xvfb: not installed (it comes with the package xvfb)"
                    : "Xvfb did not come up";
        return nullptr;
    }
    return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + number));
}

XvfbServer::~XvfbServer() { stopServer(pid_); }

} // namespace mv::mvrun

/*
 * ProcessTestSupport.cpp -- see ProcessTestSupport.h.
 */
#include "ProcessTestSupport.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Puts stub programs on a test machine's drives and waits for what they start. Scripts and probe
// copies are placed through the machine's DOS paths; a Subreaper then lets waitForProcess and
// reapAll collect programs that are not direct children.
void writeScript(const TempMachine& machine, const std::string& dosPath, const std::string& body)
{
    machine.writeFile(dosPath, "#!/bin/sh\n" + body);
    // A freshly written file has no execute permission, and without it the script cannot be
    // started.
    fs::permissions(machine.hostPath(dosPath), fs::perms(0755));
}

std::string readHostFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void installProbe(const TempMachine& machine, const std::string& dosPath)
{
    fs::path target = machine.hostPath(dosPath);
    fs::create_directories(target.parent_path());
    fs::copy_file(MV_PROBE_PATH, target, fs::copy_options::overwrite_existing);
}

Subreaper::Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

Subreaper::~Subreaper()
{
    // Collects the orphans while this process still inherits them; it blocks until the last one
    // has ended.
    reapAll();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

int waitForProcess(pid_t pid)
{
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated; other errors end it.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

int reapAll()
{
    int count = 0;
    while (true) {
        // Waits without WNOHANG, so a child still running holds the loop; it ends with ECHILD,
        // when no child is left.
        pid_t pid = ::waitpid(-1, nullptr, 0);
        if (pid > 0)
            ++count;
        else if (errno != EINTR)
            return count;
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // Tests before sleeping, so a timeout of 0 still checks once. Time spent in the condition
    // itself is not counted.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        if (condition())
            return true;
        ::usleep(10000);
    }
    return false;
}

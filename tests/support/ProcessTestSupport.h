/*
 * ProcessTestSupport.h -- helpers of the process and mvrun tests: stub programs on a machine's
 * drives (host shell scripts and copies of the probe program) and waiting for started programs.
 */
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "TempMachine.h"

// Writes a "#!/bin/sh" script with body at dosPath and makes it executable.
void writeScript(const TempMachine& machine, const std::string& dosPath, const std::string& body);
// The whole content of a host file ("" when it is missing).
std::string readHostFile(const std::string& hostPath);
// Copies the probe program (ProbeProgram.cpp) to dosPath.
void installProbe(const TempMachine& machine, const std::string& dosPath);

// Makes this process the reaper of its orphaned descendants while it lives, so that programs
// started by WinExec (which are no children of the caller) can be waited for.
class Subreaper {
public:
    Subreaper();
    ~Subreaper();
};

// The wait status of pid (a child or an inherited orphan); -1 when it cannot be waited for.
int waitForProcess(pid_t pid);
// Reaps every child; returns how many there were.
int reapAll();
// Polls the condition every 10 ms for at most timeoutMs.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

/*
 * SetupRun.cpp -- see SetupRun.h.
 */
#include "SetupRun.h"

#include <gtest/gtest.h>

#include <windows.h>

// Runs setup's WinMain inside the test process on a temporary machine. The constructor and the
// small setters shape that machine through machine.ini, WIN.INI and stub programs, so they have to
// be called before start(). start() then attaches the module name, calls WinMain while the trace
// records, and condenses the beep and winexec events into a SetupOutcome.
SetupRun::SetupRun()
{
    machine.mount('E', "cdrom");
    // The menus setup starts here are host scripts on the CD.
    machine.setMachineIni("Programs", "AllowHostPrograms", "1");
}

void SetupRun::menuAt(const std::string& dir) const { system.stubProgram(dir + "\\MIRABE.EXE"); }

void SetupRun::windowsVersion(const std::string& version, bool nt)
{
    machine.setMachineIni("Windows", "Version", version);
    machine.setMachineIni("Windows", "NT", nt ? "1" : "0");
}

void SetupRun::winIni(const std::string& key, const std::string& value) const
{
    // A failed ASSERT leaves only this function; the test goes on with the failure recorded.
    ASSERT_TRUE(WriteProfileString("intl", key.c_str(), value.c_str()));
}

void SetupRun::desktopWindow(int number, const std::string& className, const std::string& caption)
{
    // Number 1 with class "A" and caption "B" gives the entry Window1=A,B.
    machine.setMachineIni("Desktop", "Window" + std::to_string(number), className + "," + caption);
}

SetupOutcome SetupRun::start(const std::string& commandLine, const std::string& module)
{
    system.record();
    HINSTANCE instance = attach(module);
    std::vector<char> line(commandLine.begin(), commandLine.end());
    // WinMain takes a writable, null-terminated text, hence the copy; an empty command line
    // becomes a single null byte.
    line.push_back('\0');
    int result = WinMain(instance, nullptr, line.data(), SW_SHOWNORMAL);
    EXPECT_EQ(result, 0) << "setup always ends with 0";
    detach();
    system.stopRecording();

    SetupOutcome outcome;
    TraceFile trace = system.trace();
    EXPECT_TRUE(trace.invalid.empty()) << "the trace holds lines that are not JSON objects";
    for (const TraceFields& beep : trace.events("beep"))
        (beep.at("type") == std::to_string(MB_ICONEXCLAMATION) ? outcome.beeps : outcome.otherBeeps)++;
    for (const TraceFields& exec : trace.events("winexec")) {
        int code = std::stoi(exec.at("result"));
        outcome.results.push_back(code);
        EXPECT_EQ(exec.at("show"), std::to_string(SW_SHOWNORMAL));
        // WinExec reports failure with values below 32: a 2 goes into results only, a 33 also adds
        // its command text to started.
        if (code >= 32)
            outcome.started.push_back(exec.at("cmd"));
    }
    return outcome;
}

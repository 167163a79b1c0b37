/*
 * SetupRun.h -- runs setup's WinMain as a program of a test machine: E: is a CD-ROM drive that holds
 * the settings file and stub menu programs, the trace records what setup did.
 *
 *   SetupRun run;
 *   run.settings("[Setup]\r\n...");
 *   run.menuAt("E:\\enu\\set1\\Disk1\\win95");
 *   SetupOutcome out = run.start("-a");      // beeps and started command texts
 */
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "TestSystem.h"

struct SetupOutcome {
    int beeps = 0;                     // exclamation beeps
    int otherBeeps = 0;                // beeps of any other type
    std::vector<std::string> started;  // command texts of WinExec calls that started a program
    std::vector<int> results;          // WinExec results, one per call
};

class SetupRun {
public:
    SetupRun();

    TestSystem system;
    TempMachine& machine = system.machine;

    void settings(const std::string& ini) const { machine.writeFile("E:\\MVSETUP.INI", ini); }
    // A stub menu program (a host script that exits at once) in the DOS directory dir.
    void menuAt(const std::string& dir) const;
    void windowsVersion(const std::string& version, bool nt = false);
    void winIni(const std::string& key, const std::string& value) const;   // [intl] of WIN.INI
    void desktopWindow(int number, const std::string& className, const std::string& caption);

    // Makes this process the program file module (what GetModuleFileName reports) until detach().
    HINSTANCE attach(const std::string& module) { return system.attach(module); }
    void detach() { system.detach(); }

    // Runs setup as the program file module with the command line; its WinMain must return 0.
    SetupOutcome start(const std::string& commandLine = "", const std::string& module = "E:\\SETUP.EXE");

};

/*
 * TestSystem.h -- a machine, a display and a trace: what a program's code runs on inside the test
 * process. A fresh default machine, the memory display back end in place of the screen, and this
 * process's trace written to a file of the machine folder while a run is recorded.
 *
 *   TestSystem system;                              // 640 x 480 memory display
 *   system.machine.mount('E', "cdrom");
 *   HINSTANCE instance = system.attach("E:\\SETUP.EXE");   // this process is that program
 *   system.record();  ...run the code...  system.stopRecording();
 *   system.started();                               // command texts of the programs it started
 */
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "TempMachine.h"
#include "TraceLines.h"
#include "display/memory/MemoryBackend.h"

class TestSystem {
public:
    explicit TestSystem(int screenWidth = 640, int screenHeight = 480);
    ~TestSystem();
    TestSystem(const TestSystem&) = delete;
    TestSystem& operator=(const TestSystem&) = delete;

    TempMachine machine;
    mv::display::MemoryBackend& display() { return *display_; }

    // Makes this process the program file module at the DOS path (what GetModuleFileName reports)
    // until detach(); the previous attachment, if any, ends first. Returns the program's instance.
    HINSTANCE attach(const std::string& module);
    void detach();

    // Starts the trace afresh (an empty file) and records from now on, until stopRecording().
    void record();
    void stopRecording();
    TraceFile trace() const { return readTrace(traceFile_); }
    // Command texts of the WinExec calls in the trace that started a program.
    std::vector<std::string> started() const;

    // A host script at dosPath that exits with 0 at once: a program the code can start.
    void stubProgram(const std::string& dosPath) const;

private:
    mv::display::MemoryBackend* display_ = nullptr;
    std::string traceFile_;
    bool attached_ = false;
};

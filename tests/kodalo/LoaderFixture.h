/*
 * LoaderFixture.h -- a test machine for the loader's code: the memory display, the loader
 * attached as a program file module on the machine, the trace of what it started, and helpers
 * for source files (plain or zlib-compressed) and file dates.
 *
 *   LoaderTest:  run.module("D:\\SET\\DISK1\\KODALO.EXE");  m->writeFile(...);  WinMain(...)
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "TestSystem.h"
#include "display/memory/MemoryBackend.h"

// Bytes of text or binary data as the tests write and read them.
std::string zlibCompress(const std::string& data, int level = 6);
// Data that compresses well but not trivially (repeating text with a counter).
std::string compressibleData(size_t size);

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes this process the program file module at the DOS path (what GetModuleFileName reports)
    // and sets the loader's instance; the previous attachment, if any, ends first.
    void attach(const std::string& module);
    void detach();
    // Runs WinMain as the module with the command line; the trace of the run is in trace().
    int runLoader(const std::string& commandLine, const std::string& module = "D:\\SET\\DISK1\\KODALO.EXE");
    const TraceFile& trace() const { return trace_; }
    // Command texts of the WinExec calls of the last run.
    std::vector<std::string> started() const;

    // Host file helpers on DOS paths.
    void setDate(const std::string& dosPath, std::filesystem::file_time_type when) const;
    std::filesystem::file_time_type date(const std::string& dosPath) const;
    void setReadOnly(const std::string& dosPath) const;

    std::unique_ptr<TestSystem> system;
    TempMachine* m = nullptr;
    mv::display::MemoryBackend* display = nullptr;

private:
    TraceFile trace_;
};

/*
 * Trace.h -- the run trace: one JSON object per line, appended by every program of an mvrun run.
 *
 *   mv::kernel::TraceEvent("winexec").str("cmd", cmd).num("show", show).num("result", result).emit();
 *
 * Each line starts with "t" (milliseconds since the run began), "pid", "prog" (the program's file
 * name without extension, upper case) and "ev". Without a trace file, building an event costs a
 * check of one flag and emit() writes nothing.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace mv::kernel {

bool traceEnabled();
// Sets or clears the trace file of this process (the MV_TRACE environment variable sets it at start).
void setTraceFile(const std::string& hostPath);
// The name shown as "prog", set once the program's module path is known.
void setTraceProgramName(std::string_view name);
// The trace file of this process ("" without one), handed on to the programs it starts.
const std::string& traceFile();
// When the run began, in milliseconds since the epoch: MV_RUN_T0, else the first use in this process.
int64_t runStartMilliseconds();

class TraceEvent {
public:
    explicit TraceEvent(std::string_view name);
    TraceEvent& str(std::string_view key, std::string_view value);
    TraceEvent& num(std::string_view key, int64_t value);
    TraceEvent& boolean(std::string_view key, bool value);
    TraceEvent& rect(std::string_view key, const RECT& value);   // [left, top, right, bottom]
    TraceEvent& strings(std::string_view key, const std::vector<std::string>& values);
    // Writes the line with one write() call, so lines of different processes never interleave.
    void emit();

private:
    void key(std::string_view name);
    bool on_;
    std::string line_;
};

// A JSON string literal for text in the Windows code page (bytes from 0x80 up read as cp1252).
std::string jsonString(std::string_view text);

// What each host gives the trace (TraceSink.cpp on Linux, platform/win32/TraceSink.cpp on Windows):
// the process id shown as "pid", and appending one line to the file so that the lines of processes
// writing at the same time never interleave.
int64_t traceProcessId();
void appendTraceLine(const std::string& file, const std::string& line);

} // namespace mv::kernel

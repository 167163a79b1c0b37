/*
 * Trace.cpp -- builds the lines of the run trace (see Trace.h). The same code builds them in the
 * Windows build; only writing a line is the host's (TraceSink.cpp).
 */
#include "kernel/Trace.h"

#include <chrono>
#include <cstdlib>

#include "core/CodePage.h"

namespace mv::kernel {
namespace {

struct TraceState {
    std::string file;
    std::string program = "?";
    bool initialised = false;
};

TraceState& state()
{
    static TraceState s;
    if (!s.initialised) {
        s.initialised = true;
        if (const char* path = std::getenv("MV_TRACE"); path && *path)
            s.file = path;
    }
    return s;
}

int64_t epochMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Milliseconds since the run began, on the one scale that all processes of a run share.
int64_t runMilliseconds() { return epochMilliseconds() - runStartMilliseconds(); }

} // namespace

bool traceEnabled() { return !state().file.empty(); }

void setTraceFile(const std::string& hostPath) { state().file = hostPath; }

void setTraceProgramName(std::string_view name) { state().program = std::string(name); }

const std::string& traceFile() { return state().file; }

// mvrun exports the start of the run as MV_RUN_T0 (ms since the epoch); a process started without
// it counts from its first trace line, and hands that start on to its children.
int64_t runStartMilliseconds()
{
    static const int64_t start = [] {
        const char* t0 = std::getenv("MV_RUN_T0");
        return t0 && *t0 ? std::strtoll(t0, nullptr, 10) : epochMilliseconds();
    }();
    return start;
}

std::string jsonString(std::string_view text)
{
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        char32_t code = core::unicodeOfWindowsByte(c);   // every cp1252 character fits \uXXXX
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code < 0x20 || code >= 0x7F) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(code >> shift) & 0xF];
        } else {
            out += static_cast<char>(code);
        }
    }
    out += '"';
    return out;
}

TraceEvent::TraceEvent(std::string_view name) : on_(traceEnabled())
{
    if (!on_)
        return;
    line_ = "{\"t\":" + std::to_string(runMilliseconds()) + ",\"pid\":" +
            std::to_string(traceProcessId()) + ",\"prog\":" + jsonString(state().program) +
            ",\"ev\":" + jsonString(name);
}

void TraceEvent::key(std::string_view name)
{
    line_ += ',';
    line_ += jsonString(name);
    line_ += ':';
}

TraceEvent& TraceEvent::str(std::string_view k, std::string_view value)
{
    if (on_) {
        key(k);
        line_ += jsonString(value);
    }
    return *this;
}

TraceEvent& TraceEvent::num(std::string_view k, int64_t value)
{
    if (on_) {
        key(k);
        line_ += std::to_string(value);
    }
    return *this;
}

TraceEvent& TraceEvent::boolean(std::string_view k, bool value)
{
    if (on_) {
        key(k);
        line_ += value ? "true" : "false";
    }
    return *this;
}

TraceEvent& TraceEvent::rect(std::string_view k, const RECT& r)
{
    if (on_) {
        key(k);
        line_ += '[' + std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right) +
                 ',' + std::to_string(r.bottom) + ']';
    }
    return *this;
}

TraceEvent& TraceEvent::strings(std::string_view k, const std::vector<std::string>& values)
{
    if (on_) {
        key(k);
        line_ += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i)
                line_ += ',';
            line_ += jsonString(values[i]);
        }
        line_ += ']';
    }
    return *this;
}

void TraceEvent::emit()
{
    if (!on_)
        return;
    line_ += "}\n";
    appendTraceLine(state().file, line_);
    on_ = false;
}

} // namespace mv::kernel

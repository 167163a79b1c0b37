/*
 * Trace.cpp -- writes the run trace (see Trace.h).
 *
 * The file is opened with O_APPEND for every line: processes of one run share it, and an appended
 * write of one short line is placed whole at the end by the kernel.
 */
#include "kernel/Trace.h"

#include <mvplatform.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace mv::trace {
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

// Unicode code points of cp1252 bytes 0x80-0x9F; the rest of the upper half is Latin-1.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

bool enabled() { return !state().file.empty(); }

void setFile(const std::string& hostPath) { state().file = hostPath; }

void setProgramName(std::string_view name) { state().program = std::string(name); }

const std::string& file() { return state().file; }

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
        uint16_t code = c;
        if (c >= 0x80 && c < 0xA0)
            code = kCp1252High[c - 0x80];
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

Event::Event(std::string_view name) : on_(enabled())
{
    if (!on_)
        return;
    line_ = "{\"t\":" + std::to_string(runMilliseconds()) + ",\"pid\":" + std::to_string(getpid()) +
            ",\"prog\":" + jsonString(state().program) + ",\"ev\":" + jsonString(name);
}

void Event::key(std::string_view name)
{
    line_ += ',';
    line_ += jsonString(name);
    line_ += ':';
}

Event& Event::str(std::string_view k, std::string_view value)
{
    if (on_) {
        key(k);
        line_ += jsonString(value);
    }
    return *this;
}

Event& Event::num(std::string_view k, int64_t value)
{
    if (on_) {
        key(k);
        line_ += std::to_string(value);
    }
    return *this;
}

Event& Event::boolean(std::string_view k, bool value)
{
    if (on_) {
        key(k);
        line_ += value ? "true" : "false";
    }
    return *this;
}

Event& Event::rect(std::string_view k, const RECT& r)
{
    if (on_) {
        key(k);
        line_ += '[' + std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right) +
                 ',' + std::to_string(r.bottom) + ']';
    }
    return *this;
}

Event& Event::strings(std::string_view k, const std::vector<std::string>& values)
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

void Event::emit()
{
    if (!on_)
        return;
    line_ += "}\n";
    int fd = ::open(state().file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, line_.data(), line_.size());
    (void)written;
    ::close(fd);
    on_ = false;
}

} // namespace mv::trace

void MvSetTraceFile(const char* lpHostFile) { mv::trace::setFile(lpHostFile ? lpHostFile : ""); }

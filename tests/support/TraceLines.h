/*
 * TraceLines.h -- reads a trace file for the tests: every line must be one flat JSON object; its
 * fields come back as text (strings unescaped, numbers and arrays as written).
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TraceFields = std::map<std::string, std::string>;

struct TraceFile {
    std::vector<TraceFields> lines;
    std::vector<std::string> invalid;   // lines that are not a flat JSON object

    // The lines of one event, optionally of one process.
    std::vector<TraceFields> events(const std::string& ev, long pid = 0) const;
    // The lines that lack one of the fields every line starts with: t, pid, prog, ev.
    size_t linesWithoutCommonFields() const;
};

std::optional<TraceFields> parseTraceLine(std::string_view line);
TraceFile readTrace(const std::string& hostPath);

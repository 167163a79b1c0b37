/*
 * TracedEvents.h -- reading a run's trace (one JSON object per line, as the kernel's trace writes it) back
 * into events for the preview report. The trace holds flat objects only: texts, whole numbers,
 * true/false and arrays of texts or numbers; that is all this reader understands. Texts come back
 * in the Windows code page, as the programs wrote them.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mv::mvcheck {

struct TracedEvent {
    long long t = 0;
    long long pid = 0;
    std::string prog;
    std::string ev;
    std::map<std::string, std::string> texts;    // string fields; numbers and booleans as written
    std::map<std::string, std::vector<std::string>> lists;

    // A field as text ("" when missing), and as a number (fallback when missing or not a number).
    std::string text(const std::string& key) const;
    long long number(const std::string& key, long long fallback = 0) const;
    bool has(const std::string& key) const { return texts.count(key) || lists.count(key); }
};

// Every line of the file that reads as an event, in file order; lines that do not are skipped
// (a program killed in the middle of a write leaves at most its own line broken).
std::vector<TracedEvent> readTraceFile(const std::string& hostPath);
// One line; false when it is not a flat JSON object.
bool parseTraceLine(const std::string& line, TracedEvent& event);

} // namespace mv::mvcheck

/*
 * PreviewResults.h -- what a preview found: the case matrix, per case what setup did, per menu the
 * sessions driven on it with their traces, and the CD checker's findings. Filled by Preview.cpp,
 * written out by Report.cpp.
 */
#pragma once

#include <string>
#include <vector>

#include "Findings.h"
#include "PreviewCases.h"
#include "TracedEvents.h"

namespace mv::mvcheck {

struct CaseResult {
    const WindowsColumn* column = nullptr;
    const LanguageRow* row = nullptr;
    std::vector<TracedEvent> trace;
    int beeps = 0;
    std::string menuProgram;   // the menu setup starts, "" when it beeps
    int menu = -1;             // index into PreviewResults::menus
    std::string fault;
};

struct SessionResult {
    bool installed = false;
    int first = 0;             // index of the first button clicked, in the session's click order
    std::string dir;           // host folder of the job's results
    std::vector<TracedEvent> trace;
    std::string fault;
};

struct MenuResult {
    std::string directory;     // E:\enu\set1\Disk1\win95
    std::string command;       // the command setup starts it with
    std::string page;          // "menu1": the page menu1.html and the folder menu1/ of its pictures
    std::vector<int> cases;    // the cases that reach it
    std::vector<SessionResult> sessions;
};

struct PreviewResults {
    CaseMatrix matrix;
    std::vector<CaseResult> cases;
    std::vector<MenuResult> menus;
    Findings findings;

    int faults() const;
    int beepingCases() const;
};

// The text of a trace's fault event, or "" when it has none.
std::string faultOf(const std::vector<TracedEvent>& trace);

} // namespace mv::mvcheck

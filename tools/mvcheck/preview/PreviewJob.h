/*
 * PreviewJob.h -- one job of a preview, run by mvcheck in a process of its own (so that every job
 * has its own machine, its own X server and its own children):
 *
 *   mvcheck --preview-job setup DIR CDROOT WINDOWS LANGUAGE CHINESE
 *   mvcheck --preview-job menu  DIR CDROOT WINDOWS LANGUAGE CHINESE MENUDIR INSTALLED FIRST LOOKS
 *
 * A setup job runs setup on the case's fresh machine with every launch recorded: the trace says
 * which menu it starts, or how often it beeps. A menu job lets setup start the menu for real under
 * an X server of its own, with the product installed or not, and clicks the menu's buttons from
 * the FIRST one of its click order on (see MenuSession.h); LOOKS adds the snapshots of the menu
 * and of each button highlighted. Everything a job finds goes into DIR: trace.jsonl (the programs'
 * events and the job's own "preview" events) and the PNG snapshots.
 */
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "CaseMachine.h"

namespace mv::mvcheck {

struct JobRequest {
    bool menu = false;
    std::string dir;            // host folder of the job's results (and its machine)
    std::string cdRoot;         // host folder of the CD
    CaseSettings settings;
    std::string menuDirectory;  // menu jobs: E:\enu\set1\Disk1\win95
    bool installed = false;
    int first = 0;
    bool looks = false;
};

// The words after "--preview-job" for a request, and back; false for words that are no request.
std::vector<std::string> jobWords(const JobRequest& request);
bool parseJobWords(const std::vector<std::string>& words, JobRequest& request);

// Runs the job; the exit status is 0, or 1 after a fault (also traced).
int runPreviewJob(const JobRequest& request);

// Waits until the job's programs (its descendants but the X server, 0 for none) have ended; false
// when the limit passed first.
bool waitForPrograms(pid_t server, std::chrono::milliseconds limit);

// The file names inside DIR.
inline constexpr const char* JobTraceFile = "trace.jsonl";

} // namespace mv::mvcheck

/*
 * Preview.cpp -- see Preview.h. Two rounds of jobs: first setup alone for every case (fast, no
 * display), then for every distinct menu two chains of menu sessions, not installed and installed;
 * a session that ends with the menu closed is followed by one that goes on with the next button.
 */
#include "Preview.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <tuple>

#include "CdCheck.h"
#include "CdFiles.h"
#include "JobPool.h"
#include "PreviewResults.h"
#include "Report.h"
#include "ScratchMachine.h"

namespace mv::mvcheck {

namespace fs = std::filesystem;
using mvpack::ScratchMachine;

namespace {

// The exit codes of runPreview: 1 when a job had a fault or the CD checks found errors, 2 when the
// preview could not be made or its report not written.
constexpr int ExitClean = 0;
constexpr int ExitFaults = 1;
constexpr int ExitUsage = 2;

// Jobs per core: a job mostly waits (for a window to paint, for a click to settle), so a core
// serves more than one.
constexpr int JobsPerCore = 2;

std::string caseLabel(const CaseResult& c) { return c.column->label + ", " + c.row->label; }

// The index first counts from 0 and the label from 1, so first = 3 reads "from button 4"; a
// chain's opening session has first = 0 and gets no such ending.
std::string sessionLabel(const MenuResult& m, const JobRequest& r)
{
    return m.directory + (r.installed ? ", installed" : ", not installed") +
           (r.first ? ", from button " + std::to_string(r.first + 1) : "");
}

int countEvents(const std::vector<TracedEvent>& trace, const std::string& prog, const std::string& ev)
{
    int n = 0;
    for (const TracedEvent& e : trace)
        n += e.prog == prog && e.ev == ev;
    return n;
}

// The command with which setup started the menu, "" when it started none.
std::string menuStarted(const std::vector<TracedEvent>& trace)
{
    // WinExec reports failure with values below 32, so only a start that succeeded counts.
    for (const TracedEvent& e : trace)
        if (e.prog == "SETUP" && e.ev == "winexec" && e.number("result") >= 32)
            return e.text("cmd");
    return {};
}

// The index of the next button to click after a session, or -1 when the session went through all.
int nextButton(const std::vector<TracedEvent>& trace)
{
    // Each session traces one "slot" event per button, whatever button it begins with, so their
    // number is the length of the click order. With 5 slots, "closed" with next 3 gives 3; next 5
    // means the last button closed the menu and gives -1, as does a trace without "closed".
    int buttons = 0, next = -1;
    for (const TracedEvent& e : trace) {
        if (e.ev != "preview")
            continue;
        if (e.text("do") == "slot")
            ++buttons;
        else if (e.text("do") == "closed")
            next = static_cast<int>(e.number("next", -1));
    }
    return next >= 0 && next < buttons ? next : -1;
}

// Runs the two rounds on one shared PreviewResults. runSetupCases must come first, because
// runMenus finds its menus in the menuProgram of each case.
class PreviewRun {
public:
    PreviewRun(const fs::path& cd, const fs::path& scratch) : cd_(cd), scratch_(scratch)
    {
        std::error_code ec;
        // Jobs run the same binary as this process, found through its /proc link.
        program_ = fs::read_symlink("/proc/self/exe", ec).string();
    }

    void runSetupCases(PreviewResults& results);
    void runMenus(PreviewResults& results);

private:
    // Progress goes to the error stream, which keeps standard output for the findings and the
    // summary.
    void progress(const std::string& round, int done, int total, const std::string& current)
    {
        std::cerr << "mvcheck: preview " << round << " " << done << "/" << total << (current.empty() ? "" : ": ")
                  << current << "\n";
    }

    fs::path cd_, scratch_;
    std::string program_;
};

void PreviewRun::runSetupCases(PreviewResults& results)
{
    const CaseMatrix& matrix = results.matrix;
    for (const LanguageRow& row : matrix.rows)
        for (const WindowsColumn& column : matrix.columns)
        {
            CaseResult c;
            // The case points into results.matrix, so the matrix must stay unchanged as long as
            // the cases are used.
            c.column = &column;
            c.row = &row;
            results.cases.push_back(c);
        }
    JobPool pool(program_, JobsPerCore * usableCores());
    // The callbacks receive only the request, so its directory, unique per case, leads back to the
    // result.
    std::map<std::string, size_t> byDir;
    for (size_t i = 0; i < results.cases.size(); ++i) {
        const CaseResult& c = results.cases[i];
        JobRequest r;
        r.dir = (scratch_ / ("case" + std::to_string(i))).string();
        r.cdRoot = cd_.string();
        r.settings = {c.column->key, c.row->languageCode, c.row->chineseShell};
        byDir[r.dir] = i;
        pool.add(r);
    }
    int done = 0, total = static_cast<int>(results.cases.size());
    pool.run([&](const JobRequest& r) { progress("setup cases", done, total, caseLabel(results.cases[byDir[r.dir]])); },
             [&](const JobRequest& r, int status) {
                 CaseResult& c = results.cases[byDir[r.dir]];
                 c.trace = readTraceFile((fs::path(r.dir) / JobTraceFile).string());
                 c.beeps = countEvents(c.trace, "SETUP", "beep");
                 c.menuProgram = menuStarted(c.trace);
                 // A fault the job traced itself says more than its exit status, which is used
                 // only when the trace names none.
                 c.fault = faultOf(c.trace);
                 if (c.fault.empty() && status != 0)
                     c.fault = "the setup job ended with status " + std::to_string(status);
                 ++done;
             });
    progress("setup cases", done, total, "");
}

// Groups the cases by the directory of the menu they started, ignoring letter case, so that each
// distinct menu is driven once however many cases lead to it. Cases that started no menu are left
// out. Then every menu gets two chains of sessions, and a chain grows from within the finished
// callback.
void PreviewRun::runMenus(PreviewResults& results)
{
    for (size_t i = 0; i < results.cases.size(); ++i) {
        CaseResult& c = results.cases[i];
        if (c.menuProgram.empty())
            continue;
        std::string directory = dosDirectory(splitCommand(c.menuProgram).program);
        for (size_t m = 0; m < results.menus.size() && c.menu < 0; ++m)
            if (equalNoCase(results.menus[m].directory, directory))
                c.menu = static_cast<int>(m);
        if (c.menu < 0) {
            c.menu = static_cast<int>(results.menus.size());
            // The page name counts from 1: the first menu has index 0 and page "menu1".
            results.menus.push_back({directory, c.menuProgram, "menu" + std::to_string(c.menu + 1), {}, {}});
        }
        results.menus[c.menu].cases.push_back(static_cast<int>(i));
    }
    JobPool pool(program_, JobsPerCore * usableCores());
    std::map<std::string, size_t> menuOf;
    for (size_t m = 0; m < results.menus.size(); ++m) {
        // The first case that led to this menu lends its settings to all sessions. There is at
        // least one, since a menu is only entered together with a case.
        const CaseResult& first = results.cases[results.menus[m].cases.front()];
        for (bool installed : {false, true}) {
            JobRequest r;
            r.menu = true;
            // The number at the end is the session's first button; follow-up sessions replace it.
            r.dir = (scratch_ / (results.menus[m].page + (installed ? "-installed-0" : "-fresh-0"))).string();
            r.cdRoot = cd_.string();
            r.settings = {first.column->key, first.row->languageCode, first.row->chineseShell};
            r.menuDirectory = results.menus[m].directory;
            r.installed = installed;
            // The pictures of the menu and its highlighted buttons are taken once per menu, in the
            // opening session of the chain that is not installed.
            r.looks = !installed;
            menuOf[r.dir] = m;
            pool.add(r);
        }
    }
    // Counts chains, two per menu, not sessions: how many sessions a chain needs is known only as
    // they end.
    int done = 0, total = static_cast<int>(results.menus.size() * 2);
    pool.run([&](const JobRequest& r) { progress("menus", done, total, sessionLabel(results.menus[menuOf[r.dir]], r)); },
             [&](const JobRequest& r, int status) {
                 size_t m = menuOf[r.dir];
                 SessionResult s;
                 s.installed = r.installed;
                 s.first = r.first;
                 s.dir = r.dir;
                 s.trace = readTraceFile((fs::path(r.dir) / JobTraceFile).string());
                 s.fault = faultOf(s.trace);
                 if (s.fault.empty() && status != 0)
                     s.fault = "the menu job ended with status " + std::to_string(status);
                 std::string started = menuStarted(s.trace);
                 // Confirms that setup started the menu this page is about, as the clicks would
                 // otherwise be credited to the wrong one.
                 if (s.fault.empty() && !equalNoCase(dosDirectory(splitCommand(started).program), r.menuDirectory))
                     s.fault = "setup started " + started + " here, not the menu of this page";
                 // A fault ends the chain here. This must be worked out before s is moved into the
                 // results.
                 int next = s.fault.empty() ? nextButton(s.trace) : -1;
                 results.menus[m].sessions.push_back(std::move(s));
                 if (next < 0) {
                     ++done;
                     return;
                 }
                 // The next session repeats this one with a later first button and a folder of its
                 // own: "menu1-fresh-0" with next 3 becomes "menu1-fresh-3". A session reports a
                 // next button beyond the one it clicked, so the chain moves forward and comes to
                 // an end.
                 JobRequest follow = r;
                 follow.first = next;
                 follow.looks = false;
                 follow.dir = r.dir.substr(0, r.dir.rfind('-') + 1) + std::to_string(next);
                 // Entered before the job is added, because both callbacks look up the menu by
                 // this directory.
                 menuOf[follow.dir] = m;
                 pool.add(follow);
             });
    progress("menus", done, total, "");
    // The report shows the sessions in the order of the clicks, not of their ending.
    for (MenuResult& m : results.menus)
        std::sort(m.sessions.begin(), m.sessions.end(), [](const SessionResult& a, const SessionResult& b) {
            // false sorts before true, so the sessions that are not installed come first, each
            // group by its first button.
            return std::tie(a.installed, a.first) < std::tie(b.installed, b.first);
        });
}

// OUT must be missing, empty, or an earlier report (which is then replaced).
bool prepareOutput(const fs::path& out, std::string& error)
{
    std::error_code ec;
    if (fs::exists(out, ec)) {
        if (!fs::is_directory(out, ec)) {
            error = out.string() + " exists and is not a folder";
            return false;
        }
        // The marker file is what permits the deletion below; a folder with other contents is
        // refused untouched.
        if (!fs::is_empty(out, ec) && !fs::exists(out / ReportMarker, ec)) {
            error = out.string() + " holds files that are not an earlier preview; give an empty or new folder";
            return false;
        }
        fs::remove_all(out, ec);
    }
    fs::create_directories(out, ec);
    if (ec)
        error = "cannot make " + out.string() + ": " + ec.message();
    return !ec;
}

fs::path makeScratch(std::string& error)
{
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "mvpreview-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return {};
    }
    return pattern;
}

} // namespace

int runPreview(const fs::path& out, const fs::path& cd, std::string& error)
{
    std::error_code ec;
    fs::path cdRoot = fs::absolute(cd, ec).lexically_normal();
    PreviewResults results;
    {
        // The machine exists only within this block, with the CD as drive E while the matrix is
        // read from it.
        ScratchMachine machine;
        if (!machine.open(cdRoot, 'E', error))
            return ExitUsage;
        results.matrix = previewMatrix("E:\\");
    }
    // The order matters: prepareOutput deletes an earlier report, so it runs only once the CD
    // could be checked.
    if (!checkCd(cdRoot, results.findings, error) || !prepareOutput(out, error))
        return ExitUsage;
    fs::path scratch = makeScratch(error);
    if (scratch.empty())
        return ExitUsage;

    PreviewRun run(cdRoot, scratch);
    run.runSetupCases(results);
    run.runMenus(results);
    // Written before the scratch folder goes, since the session results hold paths into it. The
    // folder is removed even when writing failed.
    bool written = writeReport(out, results, error);
    fs::remove_all(scratch, ec);
    if (!written)
        return ExitUsage;

    for (const std::string& line : results.findings.lines())
        std::cout << line << "\n";
    std::cout << "preview: " << results.cases.size() << " cases, " << results.menus.size() << " menus, "
              << results.beepingCases() << " cases beep, " << results.faults() << " faults; checks: "
              << results.findings.summary() << "; report in " << (out / "index.html").string() << "\n";
    return results.faults() || results.findings.errors() ? ExitFaults : ExitClean;
}

} // namespace mv::mvcheck

/*
 * Report.cpp -- see Report.h. The pages are written in the Windows code page, as the programs'
 * texts come; every link and picture is a relative name inside OUT.
 */
#include "Report.h"

#include <fstream>
#include <map>
#include <sstream>

#include "CdFiles.h"
#include "HtmlText.h"

namespace mv::mvcheck {

namespace fs = std::filesystem;

namespace {

// How wide the matrix shows a menu, and a highlighted button on a menu's page (pixels).
constexpr int ThumbnailWidth = 244;
constexpr int ButtonPictureWidth = 305;

// The class names must match those the functions below put into the pages; a name changed on one
// side alone silently loses its look.
constexpr const char* Style = R"(body { font-family: sans-serif; margin: 1.5em; color: #1a1a1a; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 1.6em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #b8b8c8; padding: 6px 8px; vertical-align: top; text-align: left; }
th { background: #e8e8f0; }
table.matrix td { width: 260px; }
td.beeps { background: #f6d6d6; }
td.fault { background: #f2b8b8; }
.beeptext { font-size: 1.3em; font-weight: bold; color: #8a1010; }
.small { font-size: 0.85em; color: #555; }
code { font-size: 0.9em; }
img { border: 1px solid #888; }
table.timeline td { font-size: 0.85em; padding: 2px 6px; }
ul.findings li.error { color: #8a1010; }
)";

// Indexed by the install state, 0 for not installed and 1 for installed, like StateFolders and
// Button::outcome. The three must keep the same order.
constexpr const char* StateNames[] = {"not installed", "installed"};
// Used as prefixes of picture names, not as folders: "fresh-" or "installed-" goes before the
// job's own file name.
constexpr const char* StateFolders[] = {"fresh", "installed"};

// Escapes the title but inserts the body as it is, so callers must already have passed any text
// from the disc or the traces through html().
std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + html(title) +
           "</title><link rel=\"stylesheet\" href=\"style.css\"></head>\n<body>\n" + body + "</body></html>\n";
}

bool writeText(const fs::path& file, const std::string& text, std::string& error)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails late, on a full disk for
    // instance, is still reported.
    out.close();
    if (!out)
        error = "cannot write " + file.string();
    return static_cast<bool>(out);
}

// Copies a picture of a job into the report; the relative name, or "" when the job made none.
std::string takePicture(const fs::path& out, const std::string& pageFolder, const std::string& jobDir,
                        const std::string& file, const std::string& name)
{
    std::error_code ec;
    fs::create_directories(out / pageFolder, ec);
    // This call sets ec anew, so the result depends on the copy alone. If the folder could not be
    // made, the copy fails too. Overwriting lets a later picture of the same name replace the
    // earlier one.
    fs::copy_file(fs::path(jobDir) / file, out / pageFolder / name, fs::copy_options::overwrite_existing, ec);
    return ec ? std::string() : pageFolder + "/" + name;
}

// The browser scales the image to the given width, and the link opens the same file at full size.
std::string picture(const std::string& src, int width, const std::string& alt)
{
    return "<a href=\"" + html(src) + "\"><img src=\"" + html(src) + "\" width=\"" + std::to_string(width) +
           "\" alt=\"" + html(alt) + "\"></a>";
}

// What a click on one button did in one install state.
struct Outcome {
    // Tells a button that was never clicked in this state ("not reached") from one whose click had
    // no effect ("starts nothing").
    bool clicked = false;
    bool closes = false;
    std::vector<std::string> lines;      // launches, as sentences
    std::vector<std::string> dialogs;    // pictures in the report
    std::vector<std::string> refusals;   // texts of the menu's dialogs
};

// One row of the button table. The description comes from the "slot" events of one session, while
// the outcomes are gathered from all sessions of the menu.
struct Button {
    // The number by which the hover and click events refer to the button. It need not equal the
    // button's position in the list.
    int slot = 0;
    std::string name, type, command, document, hover;
    bool close = false;
    // Indexed by install state: 0 not installed, 1 installed.
    Outcome outcome[2];
};

// One start of the loader, with what the same session's trace says about it afterwards. The same
// button clicked in both states gives two runs.
struct LoaderRun {
    int state = 0;
    std::string button;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> files;   // name, size
    std::vector<std::string> pictures;   // its dialogs, as last seen before they went
};

// Builds the page of one menu. write() must run before menuPicture() and instead() are asked,
// because reading the sessions is what fills them. The object keeps references to the output path
// and the menu, so both must outlive it.
class MenuPage {
public:
    MenuPage(const fs::path& out, const MenuResult& menu) : out_(out), menu_(menu) {}
    std::string write();
    const std::string& menuPicture() const { return menuPicture_; }
    // The command the menu starts instead of opening its window ("" when it opens it).
    const std::string& instead() const { return instead_; }

private:
    // Searches by slot number and returns null for an unknown one. The pointer leads into buttons_
    // and becomes invalid when that vector grows.
    Button* button(int slot)
    {
        for (Button& b : buttons_)
            if (b.slot == slot)
                return &b;
        return nullptr;
    }
    void readSession(const SessionResult& s);
    std::string buttonRows() const;
    std::string loaderSection() const;
    std::string timelines() const;

    const fs::path& out_;
    const MenuResult& menu_;
    std::vector<Button> buttons_;
    std::vector<LoaderRun> loaderRuns_;
    std::string menuPicture_;
    std::string instead_;
    std::vector<std::pair<int, std::string>> startDialogs_;   // install state, picture of a dialog before the window
};

// Goes through the trace once, in order, and files each event by what came before it: results of a
// click go to the last button clicked, and the loader's events to the last loader run started in
// this session. Reordering a trace would therefore credit results to the wrong button.
void MenuPage::readSession(const SessionResult& s)
{
    int state = s.installed ? 1 : 0;
    // Decided once, before the loop, because the loop itself fills buttons_. The first session
    // that lists buttons supplies them; testing inside the loop would stop after one button, and
    // reading them from all sessions would duplicate the rows.
    bool readButtons = buttons_.empty();
    Button* current = nullptr;   // buttons_ is complete before the first click
    // An index rather than a pointer, because loaderRuns_ may move its elements when another run
    // is added. It starts at -1 in each session, so events never attach to a loader of an earlier
    // session.
    int loader = -1;             // index into loaderRuns_ of the loader this session started
    // A snapshot of this session, copied into the report under the install state's name.
    auto take = [&](const TracedEvent& e) {
        // The state prefix keeps equally named snapshots of the two states apart: one file x.png
        // becomes fresh-x.png and installed-x.png.
        return takePicture(out_, menu_.page, s.dir, e.text("file"), std::string(StateFolders[state]) + "-" + e.text("file"));
    };
    for (const TracedEvent& e : s.trace) {
        std::string what = e.ev == "preview" ? e.text("do") : "";
        if (what == "slot" && readButtons) {
            Button b;
            b.slot = static_cast<int>(e.number("slot"));
            b.type = e.text("type");
            b.command = e.text("command");
            b.document = e.text("document");
            b.name = e.text("name");
            b.close = e.number("close") != 0;
            buttons_.push_back(b);
        } else if (what == "menu") {
            menuPicture_ = takePicture(out_, menu_.page, s.dir, e.text("file"), "menu.png");
        } else if (what == "hover") {
            if (Button* b = button(static_cast<int>(e.number("slot"))))
                b->hover = takePicture(out_, menu_.page, s.dir, e.text("file"), e.text("file"));
        } else if (what == "click") {
            // A slot that is not in the list sets current to null, so what follows is not credited
            // to the previous button.
            current = button(static_cast<int>(e.number("slot")));
            if (current)
                current->outcome[state].clicked = true;
        } else if (what == "instead") {
            instead_ = e.text("cmd");
        } else if (what == "dialog" && !current && s.first == 0) {
            // Every session of a state meets the same dialogs before the window: the first one shows them.
            if (std::string src = take(e); !src.empty())
                startDialogs_.push_back({state, src});
        } else if (what == "dialog" && current) {
            // One click can bring up several dialogs, so the pictures are collected in trace
            // order.
            if (std::string src = take(e); !src.empty())
                current->outcome[state].dialogs.push_back(src);
        } else if (what == "closed" && current) {
            current->outcome[state].closes = true;
        } else if (what == "later" && loader >= 0) {
            if (std::string src = take(e); !src.empty())
                loaderRuns_[loader].pictures.push_back(src);
        } else if (what == "file" && loader >= 0) {
            loaderRuns_[loader].files.push_back({e.text("name"), e.text("size")});
        } else if (e.prog == "MIRABE" && current && (e.ev == "winexec" || e.ev == "shellexecute")) {
            // The launch is listed whether it was recorded, carried out or refused; the test below
            // decides only whether a loader run begins.
            current->outcome[state].lines.push_back(describeEvent(e));
            // WinExec reports success with a value of 32 or more. A recorded launch never ran, so
            // it leaves no later events to collect; a launch that really ran opens a new run, and
            // the loader's events go there from now on.
            if (e.ev == "winexec" && e.text("recorded") != "true" && e.number("result") >= 32) {
                loaderRuns_.push_back({state, current->name, {}, {}, {}});
                loader = static_cast<int>(loaderRuns_.size()) - 1;
            }
        } else if (e.prog == "MIRABE" && current && e.ev == "dialog") {
            // The texts of its controls, less the buttons' and the icon's ("#141" names a resource).
            for (const std::string& text : e.lists.count("texts") ? e.lists.at("texts") : std::vector<std::string>())
                if (text.size() > 2 && text[0] != '#')
                    current->outcome[state].refusals.push_back(text);
        } else if (e.prog == "KODALO" && loader >= 0 && e.ev != "window") {
            // Window events are left out of the loader's list here, but they still appear in the
            // full trace at the end of the page.
            loaderRuns_[loader].lines.push_back(describeEvent(e));
        }
    }
}

// Shows pictures first, then dialog texts, then launches, and last the effect on the menu.
std::string outcomeCell(const Outcome& o)
{
    if (!o.clicked)
        return "<td class=\"small\">not reached</td>";
    std::ostringstream cell;
    cell << "<td>";
    for (const std::string& src : o.dialogs)
        cell << picture(src, 210, "dialog") << "<br>";
    for (const std::string& text : o.refusals)
        cell << html(text) << "<br>";
    for (const std::string& line : o.lines)
        cell << "<code>" << html(line) << "</code><br>";
    // Dialog texts do not count here: a click that yields nothing but a message shows the message
    // followed by "starts nothing". With a picture or a launch, closing is added as a small remark
    // instead.
    if (o.dialogs.empty() && o.lines.empty())
        cell << (o.closes ? "closes the menu" : "starts nothing");
    else if (o.closes)
        cell << "<span class=\"small\">the menu closes</span>";
    cell << "</td>";
    return cell.str();
}

// Writes one row per button, in the order of the slot events, with both install states side by
// side.
std::string MenuPage::buttonRows() const
{
    std::ostringstream rows;
    rows << "<table><tr><th>button</th><th>highlighted</th><th>command</th><th>click, " << StateNames[0]
         << "</th><th>click, " << StateNames[1] << "</th></tr>\n";
    for (const Button& b : buttons_) {
        rows << "<tr><td>" << html(b.name) << "<br><span class=\"small\">" << html(b.type)
             << "</span></td><td>" << (b.hover.empty() ? "no button: a hidden action" : picture(b.hover, ButtonPictureWidth, "highlighted"))
             << "</td><td>";
        // Both lines appear when the button has both a document and a command.
        if (!b.document.empty())
            rows << "Shell <code>" << html(b.document) << "</code><br>";
        if (!b.command.empty())
            rows << "Exec <code>" << html(b.command) << "</code><br>";
        // A closing button needs neither entry, so their absence is mentioned only for the other
        // types.
        if (b.document.empty() && b.command.empty() && b.type != "closing button")
            rows << "neither Exec nor Shell<br>";
        rows << "<span class=\"small\">" << (b.close ? "closes the menu once started" : "keeps the menu open")
             << "</span></td>" << outcomeCell(b.outcome[0]) << outcomeCell(b.outcome[1]) << "</tr>\n";
    }
    rows << "</table>\n";
    return rows.str();
}

// Relies on readSession having gone through all sessions. The runs appear in the order they were
// met, session by session.
std::string MenuPage::loaderSection() const
{
    std::ostringstream text;
    text << "<h2>The loader</h2>\n";
    // Also taken when launches were recorded but none ran for real.
    if (loaderRuns_.empty())
        return text.str() + "<p>No button starts a program that runs here: the loader is never started.</p>\n";
    for (const LoaderRun& run : loaderRuns_) {
        text << "<h3>Started by " << html(run.button) << ", " << StateNames[run.state] << "</h3>\n<ul>";
        for (const std::string& line : run.lines)
            text << "<li><code>" << html(line) << "</code></li>";
        text << "</ul>\n";
        for (const std::string& src : run.pictures)
            text << "<p>Its dialog, as last seen before it closed:<br>" << picture(src, 283, "the loader's dialog") << "</p>\n";
        text << "<table><tr><th>C:\\TEMP afterwards</th><th>bytes</th></tr>";
        for (const auto& [name, size] : run.files)
            text << "<tr><td><code>" << html(name) << "</code></td><td>" << html(size) << "</td></tr>";
        text << "</table>\n";
    }
    return text.str();
}

// Prints the sessions' events as they came, including those readSession had no place for, so a
// reader can check the tables above against them.
std::string MenuPage::timelines() const
{
    std::ostringstream text;
    text << "<h2>Traces</h2>\n";
    for (const SessionResult& s : menu_.sessions) {
        // A session that ended early may have listed no buttons, which would leave its first index
        // without an entry. The heading then counts from one: first 3 becomes "button 4".
        bool known = s.first >= 0 && s.first < static_cast<int>(buttons_.size());
        text << "<h3>" << (s.installed ? "Installed" : "Not installed") << ", a fresh machine, clicks from "
             << html(known ? buttons_[s.first].name : "button " + std::to_string(s.first + 1)) << " on</h3>\n";
        if (!s.fault.empty())
            text << "<p class=\"beeptext\">Fault: " << html(s.fault) << "</p>\n";
        text << "<table class=\"timeline\"><tr><th>ms</th><th>program</th><th>what happens</th></tr>\n";
        // Slot events describe the buttons rather than something that happened, and the button
        // table already shows their content.
        for (const TracedEvent& e : s.trace)
            if (!(e.ev == "preview" && e.text("do") == "slot"))
                text << "<tr><td>" << e.t << "</td><td>" << html(e.prog) << "</td><td>" << html(describeEvent(e))
                     << "</td></tr>\n";
        text << "</table>\n";
    }
    return text.str();
}

// Returns the finished HTML without writing it, but the pictures are copied into the report folder
// on the way.
std::string MenuPage::write()
{
    // All sessions must be read before any section is built, because the sessions of a state click
    // different stretches of the buttons and a row is complete only when their results are merged.
    for (const SessionResult& s : menu_.sessions)
        readSession(s);
    std::ostringstream body;
    body << "<p><a href=\"index.html\">All cases</a></p>\n<h1>The menu in <code>" << html(menu_.directory)
         << "</code></h1>\n<p>setup starts it with <code>" << html(menu_.command) << "</code></p>\n";
    if (!menuPicture_.empty())
        body << "<p><img src=\"" << html(menuPicture_) << "\" alt=\"the menu\"></p>\n";
    if (!instead_.empty())
        body << "<p>Instead of opening its window, the menu starts <code>" << html(instead_) << "</code>.</p>\n";
    for (const auto& [state, src] : startDialogs_)
        body << "<p>Before its window, the menu shows (" << StateNames[state] << "):<br>" << picture(src, 320, "dialog")
             << "</p>\n";
    // The faults are repeated near the top, so that a reader sees why buttons may be marked "not
    // reached" before coming to the table.
    for (const SessionResult& s : menu_.sessions)
        if (!s.fault.empty())
            body << "<p class=\"beeptext\">Fault (" << StateNames[s.installed] << "): " << html(s.fault) << "</p>\n";
    body << "<h2>Buttons, in the order the preview clicks them</h2>\n" << buttonRows() << loaderSection() << timelines();
    return page("Menu " + menu_.directory, body.str());
}

// What a cell shows of a menu: its snapshot, or what the menu starts instead of opening.
struct MenuLook {
    std::string picture;
    std::string instead;
};

// Tests from the worst outcome down: a fault of the case hides everything else, a case without a
// menu shows its beeps, and the rest link to their menu's page. The looks must hold an entry for
// every menu index in use, since at() throws otherwise.
std::string caseCell(const CaseResult& c, const std::vector<MenuResult>& menus, const std::map<int, MenuLook>& looks)
{
    if (!c.fault.empty())
        return "<td class=\"fault\">fault: " + html(c.fault) + "</td>";
    if (c.menu < 0)
        return "<td class=\"beeps\"><span class=\"beeptext\">" + std::to_string(c.beeps) +
               " beeps</span><br>setup refuses and starts nothing</td>";
    const MenuResult& m = menus[c.menu];
    // Sessions belong to the menu, so one faulty session colours the cell of every case that leads
    // to that menu.
    std::string faults;
    for (const SessionResult& s : m.sessions)
        if (!s.fault.empty())
            faults += "<br>fault (" + std::string(StateNames[s.installed]) + "): " + html(s.fault);
    const MenuLook& look = looks.at(c.menu);
    // A snapshot takes precedence over the command started instead. When a menu has neither, the
    // cell still needs some text to carry the link.
    std::string thumb = !look.picture.empty() ? "<img src=\"" + html(look.picture) + "\" width=\"" +
                                                    std::to_string(ThumbnailWidth) + "\" alt=\"menu\">"
                        : !look.instead.empty() ? "no window: the menu starts <code>" + html(look.instead) + "</code>"
                                                : std::string("no snapshot");
    // The cell names just the program; the full command with its arguments stands on the menu's
    // page.
    return std::string(faults.empty() ? "<td>" : "<td class=\"fault\">") + "<a href=\"" + m.page + ".html\">" + thumb +
           "</a><br><code>" + html(splitCommand(m.command).program) + "</code>" + faults + "</td>";
}

} // namespace

// Writes the menu pages first, because the matrix on the index page needs the picture or command
// that each of them finds. The first file that cannot be written ends the work with error set.
bool writeReport(const fs::path& out, const PreviewResults& results, std::string& error)
{
    std::map<int, MenuLook> looks;
    for (size_t m = 0; m < results.menus.size(); ++m) {
        // This variable hides the function page() inside the loop; the call for the index page
        // works because it stands outside.
        MenuPage page(out, results.menus[m]);
        if (!writeText(out / (results.menus[m].page + ".html"), page.write(), error))
            return false;
        // Must follow write(), which the condition above has called; before that both texts are
        // empty.
        looks[static_cast<int>(m)] = {page.menuPicture(), page.instead()};
    }
    std::ostringstream body;
    body << "<h1>What each user meets</h1>\n<table class=\"matrix\"><tr><th>language</th>";
    for (const WindowsColumn& c : results.matrix.columns)
        body << "<th>" << html(c.label) << "</th>";
    body << "</tr>\n";
    // Runs on across the rows and is never reset, so the cases must be stored row by row with one
    // for each column. With three columns, the second row's third cell is cases[5].
    size_t i = 0;
    for (const LanguageRow& row : results.matrix.rows) {
        body << "<tr><th>" << html(row.label) << "<br><span class=\"small\">" << html(row.detail) << "</span></th>";
        for (size_t c = 0; c < results.matrix.columns.size(); ++c, ++i)
            body << caseCell(results.cases[i], results.menus, looks);
        body << "</tr>\n";
    }
    body << "</table>\n<h2>Checks</h2>\n<ul class=\"findings\">";
    // The severity is read from the wording of the line: ": error: " marks an error, and a line
    // without it is shown as a warning.
    for (const std::string& line : results.findings.lines())
        body << "<li class=\"" << (line.find(": error: ") != std::string::npos ? "error" : "warning") << "\">" << html(line)
             << "</li>";
    body << "</ul>\n<p>" << html(results.findings.summary()) << "</p>\n<p class=\"small\">" << results.cases.size()
         << " cases, " << results.menus.size() << " menus, " << results.beepingCases() << " cases beep, "
         << results.faults() << " faults. Every case ran on a fresh machine; the programs the menu and the loader "
            "start were recorded, not carried out.</p>\n";
    // The chain stops at the first failure and the marker comes last, so a run that fails earlier
    // does not write it. Its content is empty; the file's presence is what counts.
    return writeText(out / "style.css", Style, error) && writeText(out / "index.html", page("Preview", body.str()), error) &&
           writeText(out / ReportMarker, "", error);
}

} // namespace mv::mvcheck

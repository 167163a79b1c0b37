/*
 * MenuSession.cpp -- see MenuSession.h.
 */
#include "MenuSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include <mvcommon.h>
#include <mvplatform.h>

#include "MenuStart.h"
#include "ScriptRunner.h"
#include "TracedEvents.h"
#include "core/AsciiText.h"
#include "gdi/DeviceContext.h"
#include "kernel/Trace.h"
#include "user/NonClient.h"
#include "mirabe.h"

namespace mv::mvcheck {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;
using mv::display::TopLevel;
using mv::display::x11::Automation;

namespace {

constexpr const char* MenuClass = "SplashDialog";
// The styles the menu creates its window with: a dialog frame around the client area.
constexpr DWORD MenuWindowStyle = WS_POPUP | WS_VISIBLE | WS_DLGFRAME;
constexpr const char* DialogClass = "#32770";

// How long the menu may take to appear after setup starts, and the loader to finish after the menu
// closed.
constexpr auto MenuLimit = std::chrono::seconds(15);
constexpr auto ProgramsLimit = std::chrono::seconds(30);
// A click has settled when the trace and the screen stay quiet this long after its last event, or
// QuietWithoutEvent after the click when nothing came at all (a slow machine may take that long
// to react); it may take at most SettleLimit, and a dialog it brings must go within DialogLimit
// after Return.
constexpr auto Quiet = std::chrono::milliseconds(350);
constexpr auto QuietWithoutEvent = std::chrono::milliseconds(1500);
constexpr auto SettleLimit = std::chrono::seconds(8);
constexpr auto DialogLimit = std::chrono::seconds(3);
// A picture counts as drawn when StillCaptures captures this far apart are the same.
constexpr auto StillInterval = std::chrono::milliseconds(50);
constexpr int StillCaptures = 3;
constexpr auto StillLimit = std::chrono::seconds(2);
constexpr auto Poll = std::chrono::milliseconds(30);
// Dialogs of the programs the menu started (the loader's) are looked at this often while they
// run; the last look before a dialog goes is kept, the dialog at its most complete.
constexpr auto LaterPoll = std::chrono::milliseconds(10);
// A point of the menu's title band that no button covers: hidden actions are clicks there.
constexpr int BackgroundX = 300;
constexpr int BackgroundY = 30;
// Where the pointer rests when it should highlight nothing: the screen's corner, beside the menu.
constexpr int RestX = 1;
constexpr int RestY = 1;

const char* typeName(int actionType)
{
    switch (actionType) {
    case ACTION_INSTALL: return "Install";
    case ACTION_FREE_SOFTWARE: return "FreeSoftware";
    case ACTION_MAKE_DISK: return "MakeDisk";
    case ACTION_EREGISTRATION: return "ElectronicRegistration";
    case ACTION_UNINSTALL: return "Uninstall";
    case ACTION_ONLINE_DOCS: return "OnlineDocs";
    case ACTION_CLOSE: return "closing button";
    case ACTION_CS_LEFT: return "CSLeft";
    case ACTION_C_LEFT: return "CLeft";
    case ACTION_S_LEFT: return "SLeft";
    default: return "unknown type";
    }
}

std::string fileIn(const std::string& dir, const std::string& name) { return (fs::path(dir) / name).string(); }

long long traceSize()
{
    std::error_code ec;
    auto size = fs::file_size(kernel::traceFile(), ec);
    return ec ? -1 : static_cast<long long>(size);
}

bool sameSurface(const core::Surface& a, const core::Surface& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

// Waits until the pixels of rect stop changing (the window has painted).
void waitStill(Automation& display, const core::IntRect& rect)
{
    auto deadline = clock::now() + StillLimit;
    core::Surface last = display.capture(rect);
    int same = 1;
    while (same < StillCaptures && clock::now() < deadline) {
        std::this_thread::sleep_for(StillInterval);
        core::Surface now = display.capture(rect);
        same = sameSurface(now, last) ? same + 1 : 1;
        last = std::move(now);
    }
}

std::vector<TopLevel> visibleOfClass(Automation& display, const char* className)
{
    std::vector<TopLevel> out;
    for (const TopLevel& t : display.topLevelWindows())
        if (t.visible && core::equalsNoCase(t.className, className))
            out.push_back(t);
    return out;
}

bool snapshot(Automation& display, const core::IntRect& rect, const std::string& file, std::string& fault)
{
    waitStill(display, rect);
    return mvrun::writeSnapshot(display, rect, file, fault);
}

// The menu's first start of a program, from the job's trace ("" when it started none).
std::string menuLaunch()
{
    for (const TracedEvent& e : readTraceFile(kernel::traceFile()))
        if (e.prog == "MIRABE" && e.ev == "winexec" && e.number("result") >= 32)
            return e.text("cmd");
    return {};
}

} // namespace

// Dialogs shown before the menu's window belong to no button: slot -1.
const MenuSession::Button MenuSession::StartUp = {-1, "the menu's start", false, false, false, 0, 0};

void MenuSession::readButtons()
{
    std::vector<Button> open, hidden, closing;
    for (int i = 0; i < slotCount && i < SLOT_COUNT; ++i) {
        const MenuSlot& s = slotTable[i];
        if (!s.active)
            continue;
        Button b;
        b.slot = i;
        // As the user counts them: the buttons in the order the window places them.
        b.name = s.actionType == ACTION_CLOSE ? "the closing button" : "button " + std::to_string(i + 1);
        b.x = static_cast<int>(s.position[0] + s.position[2] / 2);
        b.y = static_cast<int>(s.position[1] + s.position[3] / 2);
        (s.closeAfterLaunch ? closing : open).push_back(b);
    }
    struct HiddenSlot {
        int slot;
        bool control, shift;
    };
    for (HiddenSlot h : {HiddenSlot{SLOT_S_LEFT, false, true}, {SLOT_C_LEFT, true, false}, {SLOT_CS_LEFT, true, true}})
        if (slotTable[h.slot].active)
            hidden.push_back({h.slot, std::string(h.control ? "Ctrl+" : "") + (h.shift ? "Shift+" : "") + "click on the background",
                              false, h.control, h.shift, BackgroundX, BackgroundY});
    // The closing button goes last of all.
    std::stable_partition(closing.begin(), closing.end(),
                          [](const Button& b) { return slotTable[b.slot].actionType != ACTION_CLOSE; });
    order_ = open;
    order_.insert(order_.end(), hidden.begin(), hidden.end());
    order_.insert(order_.end(), closing.begin(), closing.end());
}

bool MenuSession::prepare(std::string& fault)
{
    startMenuAt(request_.menuDirectory);
    if (request_.installed && !RegWriteText(0, "SOFTWARE", installKey, "InstallState", "1")) {
        fault = "cannot set InstallState in the registration database";
        return false;
    }
    LoadMenuSlots();
    readButtons();
    for (size_t k = 0; k < order_.size(); ++k) {
        const Button& b = order_[k];
        const MenuSlot& s = slotTable[b.slot];
        kernel::TraceEvent("preview")
            .str("do", "slot")
            .num("slot", b.slot)
            .str("name", b.name)
            .str("type", typeName(s.actionType))
            .str("command", s.command)
            .str("document", s.document)
            .num("close", s.closeAfterLaunch)
            .emit();
    }
    return true;
}

MenuSession::Settled MenuSession::waitForMenu(pid_t server, std::string& fault)
{
    auto deadline = clock::now() + MenuLimit;
    std::vector<TopLevel> menus;
    std::set<display::NativeWindow> seen;
    int dialogs = 0;
    while ((menus = visibleOfClass(*display_, MenuClass)).empty()) {
        if (waitForPrograms(server, std::chrono::milliseconds(0))) {
            // The menu may end at once on purpose: it has started its alternative shell.
            std::string started = menuLaunch();
            if (!started.empty()) {
                kernel::TraceEvent("preview").str("do", "instead").str("cmd", started).emit();
                return Settled::Closed;
            }
            fault = "setup and the menu ended without showing the menu's window";
            return Settled::Fault;
        }
        // A dialog before the window: the message of an alternative shell that failed.
        for (const TopLevel& t : visibleOfClass(*display_, DialogClass))
            if (seen.insert(t.id).second && !answerDialog(StartUp, t, dialogs++, fault))
                return Settled::Fault;
        if (clock::now() >= deadline) {
            fault = "no menu window within " + std::to_string(MenuLimit.count()) + " s of starting setup";
            return Settled::Fault;
        }
        std::this_thread::sleep_for(Poll);
    }
    window_ = menus.front().rect;
    // The layer's own frame rule, not a window call: the job keeps no display connection of its
    // own, which would end it when its X server goes.
    int frame = user::frameThickness(MenuWindowStyle, false);
    clientX_ = window_.left + frame;
    clientY_ = window_.top + frame;
    rest();
    return Settled::Open;
}

void MenuSession::rest()
{
    display_->moveTo(RestX, RestY);
    display_->sync();
    waitStill(*display_, window_);
}

bool MenuSession::takeLooks(std::string& fault)
{
    if (!snapshot(*display_, window_, fileIn(request_.dir, "menu.png"), fault))
        return false;
    kernel::TraceEvent("preview").str("do", "menu").str("file", "menu.png").emit();
    for (const Button& b : order_) {
        if (!b.shown)
            continue;
        std::string name = "hover-" + std::to_string(b.slot) + ".png";
        display_->moveTo(clientX_ + b.x, clientY_ + b.y);
        display_->sync();
        if (!snapshot(*display_, window_, fileIn(request_.dir, name), fault))
            return false;
        kernel::TraceEvent("preview").str("do", "hover").num("slot", b.slot).str("name", b.name).str("file", name).emit();
    }
    rest();
    return true;
}

void MenuSession::click(const Button& b)
{
    kernel::TraceEvent("preview").str("do", "click").num("slot", b.slot).str("name", b.name).emit();
    if (b.control)
        display_->key(VK_CONTROL, true);
    if (b.shift)
        display_->key(VK_SHIFT, true);
    mvrun::clickAt(*display_, clientX_ + b.x, clientY_ + b.y);
    if (b.shift)
        display_->key(VK_SHIFT, false);
    if (b.control)
        display_->key(VK_CONTROL, false);
    display_->moveTo(RestX, RestY);
    display_->sync();
}

bool MenuSession::answerDialog(const Button& b, const TopLevel& dialog, int number, std::string& fault)
{
    std::string name = (b.slot < 0 ? std::string("start") : std::to_string(b.slot)) + "-dialog" +
                       (number ? "-" + std::to_string(number) : "") + ".png";
    if (!snapshot(*display_, dialog.rect, fileIn(request_.dir, name), fault))
        return false;
    kernel::TraceEvent("preview").str("do", "dialog").num("slot", b.slot).str("file", name).str("caption", dialog.caption).emit();
    mvrun::pressKey(*display_, VK_RETURN, false, false);
    auto gone = clock::now() + DialogLimit;
    auto stillShown = [&] {
        std::vector<TopLevel> now = visibleOfClass(*display_, DialogClass);
        return std::any_of(now.begin(), now.end(), [&](const TopLevel& d) { return d.id == dialog.id; });
    };
    while (clock::now() < gone && stillShown())
        std::this_thread::sleep_for(Poll);
    return true;
}

MenuSession::Settled MenuSession::clickAndSettle(const Button& b, std::string& fault)
{
    std::set<mv::display::NativeWindow> seen;
    for (const TopLevel& t : visibleOfClass(*display_, DialogClass))
        seen.insert(t.id);
    click(b);
    auto start = clock::now(), lastChange = start;
    long long lastSize = traceSize();
    bool reacted = false;
    int dialogs = 0;
    while (clock::now() - start < SettleLimit) {
        if (visibleOfClass(*display_, MenuClass).empty())
            return Settled::Closed;
        for (const TopLevel& t : visibleOfClass(*display_, DialogClass)) {
            if (!seen.insert(t.id).second)
                continue;
            if (!answerDialog(b, t, dialogs++, fault))
                return Settled::Fault;
            lastChange = clock::now();
        }
        long long size = traceSize();
        if (size != lastSize) {
            lastSize = size;
            lastChange = clock::now();
            reacted = true;
        }
        if (clock::now() - lastChange >= (reacted ? Quiet : QuietWithoutEvent))
            break;
        std::this_thread::sleep_for(Poll);
    }
    return Settled::Open;
}

bool MenuSession::watchAfterClose(const Button& b, pid_t server)
{
    struct Seen {
        TopLevel window;
        core::Surface last{0, 0, 32};
    };
    std::vector<Seen> dialogs;
    auto deadline = clock::now() + ProgramsLimit;
    bool ended = false;
    while (!(ended = waitForPrograms(server, std::chrono::milliseconds(0))) && clock::now() < deadline) {
        std::vector<TopLevel> now = visibleOfClass(*display_, DialogClass);
        for (const TopLevel& t : now) {
            auto it = std::find_if(dialogs.begin(), dialogs.end(), [&](const Seen& d) { return d.window.id == t.id; });
            if (it == dialogs.end()) {
                dialogs.push_back({t, core::Surface(0, 0, 32)});
                it = dialogs.end() - 1;
            }
            it->last = display_->capture(t.rect);
        }
        std::this_thread::sleep_for(LaterPoll);
    }
    for (size_t i = 0; i < dialogs.size(); ++i) {
        std::string name = "later-" + std::to_string(b.slot) + "-" + std::to_string(i) + ".png";
        if (dialogs[i].last.width() > 0 && gdi::writePng(dialogs[i].last, fileIn(request_.dir, name).c_str()))
            kernel::TraceEvent("preview").str("do", "later").num("slot", b.slot).str("file", name).str("caption", dialogs[i].window.caption).emit();
    }
    return ended;
}

bool MenuSession::run(pid_t server, std::string& fault)
{
    display_ = Automation::open(fault);
    if (!display_)
        return false;
    Settled start = waitForMenu(server, fault);
    if (start != Settled::Open)
        return start == Settled::Closed;
    if (request_.looks && !takeLooks(fault))
        return false;
    for (size_t k = static_cast<size_t>(std::max(request_.first, 0)); k < order_.size(); ++k) {
        Settled settled = clickAndSettle(order_[k], fault);
        if (settled == Settled::Fault)
            return false;
        if (settled == Settled::Closed) {
            kernel::TraceEvent("preview").str("do", "closed").num("slot", order_[k].slot).num("next", static_cast<int64_t>(k + 1)).emit();
            if (watchAfterClose(order_[k], server))
                return true;
            fault = "programs still running " + std::to_string(ProgramsLimit.count()) + " s after the menu closed";
            return false;
        }
    }
    return true;
}

void MenuSession::listTemporaryFiles()
{
    char host[4096];
    if (!MvDosToHostPath("C:\\TEMP", host, sizeof host))
        return;
    std::vector<std::pair<std::string, uintmax_t>> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(host, ec))
        // Names with a leading dot are the host's own (the profile services' lock files): no DOS
        // program sees them.
        if (entry.is_regular_file(ec) && entry.path().filename().string()[0] != '.')
            files.push_back({entry.path().filename().string(), entry.file_size(ec)});
    std::sort(files.begin(), files.end());
    for (const auto& [name, size] : files)
        kernel::TraceEvent("preview").str("do", "file").str("name", name).num("size", static_cast<int64_t>(size)).emit();
}

} // namespace mv::mvcheck

/*
 * ScriptRunner.cpp -- carrying out automation scripts (see ScriptRunner.h).
 */
#include "ScriptRunner.h"

#include <chrono>
#include <optional>
#include <thread>

#include <windows.h>

#include "display/x11/Automation.h"
#include "gdi/DeviceContext.h"
#include "core/AsciiText.h"
#include "StopSignals.h"

namespace mv::mvrun {

namespace {

using mv::display::TopLevel;
using mv::display::x11::Automation;
using clock = std::chrono::steady_clock;

// How often wait-window looks at the display again.
constexpr int kPollIntervalMs = 50;
// Pause after each input event, so the programs see presses and releases as separate events in time.
constexpr auto kInputPause = std::chrono::milliseconds(30);
constexpr int kLeftButton = 1;

// Unlike sleepUnlessStopped, this runs its full length even when a stop signal arrives; runScript
// notices the signal before the next command.
void pause() { std::this_thread::sleep_for(kInputPause); }

// Carries out one command. Input commands leave the switch by break and share the sync and pause
// at the end; the others return from their case. On false, why holds only the reason, and
// runScript adds the line and the command.
bool run(Automation& display, const ScriptCommand& c, std::string& why)
{
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
    case Kind::WaitWindow: {
        auto deadline = clock::now() + std::chrono::milliseconds(c.milliseconds);
        // The display is looked at before the clock, so a timeout of 0 still finds a window that
        // is already there.
        while (!findVisible(display, c.className)) {
            if (clock::now() >= deadline) {
                why = "no visible window of class " + c.className + " after " + std::to_string(c.milliseconds) + " ms";
                return false;
            }
            sleepUnlessStopped(kPollIntervalMs);
            // A stop signal ends the sleep above early, so it is checked here rather than after
            // the full timeout.
            if (stopSignal()) {
                why = "stopped";
                return false;
            }
        }
        return true;
    }
    case Kind::Move:
        display.moveTo(c.x, c.y);
        break;
    case Kind::Down:
    case Kind::Up:
        // The button stays down over the commands that follow, so the sequence down, move, up
        // performs a drag.
        display.button(kLeftButton, c.kind == Kind::Down);
        break;
    case Kind::Click:
        clickAt(display, c.x, c.y);
        break;
    case Kind::Key:
        if (!pressKey(display, c.virtualKey, c.control, c.shift)) {
            why = "the display has no key for it";
            return false;
        }
        break;
    case Kind::Sleep:
        sleepUnlessStopped(c.milliseconds);
        // A sleep cut short by a stop signal still counts as done; runScript looks at the signal
        // before the next command.
        return true;
    case Kind::Snapshot: {
        mv::core::IntRect rect{0, 0, display.screenWidth(), display.screenHeight()};
        if (!c.className.empty()) {
            auto window = findVisible(display, c.className);
            if (!window) {
                why = "no visible window of class " + c.className;
                return false;
            }
            rect = window->rect;
        }
        return writeSnapshot(display, rect, c.file, why);
    }
    }
    display.sync();
    // clickAt and pressKey pause between their own events but not after the last one, so this
    // pause separates it from the next command.
    pause();
    return true;
}

} // namespace

std::optional<TopLevel> findVisible(Automation& display, const std::string& className)
{
    // The first match wins, so the result is the topmost window only as long as topLevelWindows
    // lists windows from the top down.
    for (const auto& t : display.topLevelWindows())
        if (t.visible && mv::core::equalsNoCase(t.className, className))
            return t;
    return std::nullopt;
}

void clickAt(Automation& display, int x, int y)
{
    display.moveTo(x, y);
    pause();
    display.button(kLeftButton, true);
    pause();
    display.button(kLeftButton, false);
}

bool pressKey(Automation& display, int virtualKey, bool control, bool shift)
{
    if (control)
        display.key(VK_CONTROL, true);
    if (shift)
        display.key(VK_SHIFT, true);
    // The modifiers go down before the key and come up after it, in reverse order. Only the key
    // itself decides the result; what the modifier calls return is ignored.
    bool ok = display.key(virtualKey, true);
    pause();
    // The release stands to the left of && so that it is sent even when the press failed; with the
    // operands swapped it would be skipped.
    ok = display.key(virtualKey, false) && ok;
    if (shift)
        display.key(VK_SHIFT, false);
    if (control)
        display.key(VK_CONTROL, false);
    return ok;
}

bool writeSnapshot(Automation& display, const mv::core::IntRect& rect, const std::string& file, std::string& why)
{
    mv::core::Surface picture = display.capture(rect);
    // The width is tested first, so an empty picture never reaches writePng, and the message below
    // can tell the two failures apart.
    if (picture.width() == 0 || !mv::gdi::writePng(picture, file.c_str())) {
        why = picture.width() == 0 ? "nothing of the window is on the screen" : "cannot write " + file;
        return false;
    }
    return true;
}

bool runScript(const std::vector<ScriptCommand>& commands, std::string& error)
{
    auto display = Automation::open(error);
    if (!display)
        return false;
    for (const auto& c : commands) {
        // Checked before each command, so once a stop signal is noted no further command starts.
        if (stopSignal()) {
            error = "stopped before line " + std::to_string(c.line);
            return false;
        }
        std::string why;
        if (!run(*display, c, why)) {
            error = "line " + std::to_string(c.line) + ": " + c.text + ": " + why;
            return false;
        }
    }
    return true;
}

} // namespace mv::mvrun

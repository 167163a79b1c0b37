/*
 * MenuSession.h -- one session with a running menu, driven on its X server as a person would: the
 * menu's snapshot, each button highlighted under the pointer, then clicks on the buttons in a
 * fixed order, each followed by a snapshot of the dialog it brings (answered with Return) until the
 * click has settled. The order puts the buttons that keep the menu open first (slots whose Close is
 * no, then the hidden Ctrl/Shift clicks on the background), then the slots that close the menu
 * once their program starts, the closing button last; a session ends when the menu closes, and
 * the next session on a fresh machine goes on with the following button.
 *
 * The buttons come from the menu's own start-up code (startMenuAt, LoadMenuSlots) run on the
 * session's machine, so their places and commands are exactly the menu's. Everything is reported
 * as "preview" events in the trace: "slot" (one per button, in click order), "menu", "hover",
 * "click", "dialog" (slot -1 before the window), "closed" (with the index of the next button),
 * "instead" (the menu started its alternative shell and showed no window), "later" (a dialog of a
 * program the menu started, such as the loader's, as last seen), "file" (the temporary directory
 * afterwards).
 */
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "PreviewJob.h"
#include "display/x11/Automation.h"

namespace mv::mvcheck {

class MenuSession {
public:
    explicit MenuSession(const JobRequest& request) : request_(request) {}

    // Sets the install state on the job's machine and reads the menu's buttons. False with a fault.
    bool prepare(std::string& fault);
    // Drives the menu that setup has been asked to start. False with a fault.
    bool run(pid_t server, std::string& fault);
    // Traces each file of the machine's temporary directory with its size.
    void listTemporaryFiles();

private:
    struct Button {
        int slot = 0;
        std::string name;       // "button 2", "the closing button", "Ctrl+click on the background"
        bool shown = true;      // a button of the window, else a hidden action (a click on the background)
        bool control = false;   // hidden actions: the keys held during the click
        bool shift = false;
        int x = 0, y = 0;       // where to click, in the window's client area
    };

    enum class Settled { Open, Closed, Fault };

    void readButtons();
    static const Button StartUp;

    // Waits for the menu's window and learns where its client area lies; Closed when the menu
    // ended at once after starting its alternative shell.
    Settled waitForMenu(pid_t server, std::string& fault);
    // The pointer back to its resting place, and the menu drawn again.
    void rest();
    // The snapshots of the menu and of each button under the pointer.
    bool takeLooks(std::string& fault);
    void click(const Button& b);
    // Snapshot of a dialog the click brought, then Return, until it has gone.
    bool answerDialog(const Button& b, const display::TopLevel& dialog, int number, std::string& fault);
    // After the menu closed: waits for the programs it started, keeping the last picture of each
    // dialog they show ("later" events). False when they are still running at the limit.
    bool watchAfterClose(const Button& b, pid_t server);
    // Clicks and waits until the click has settled: the menu closed, or the trace and the screen
    // quiet; every dialog on the way is answered.
    Settled clickAndSettle(const Button& b, std::string& fault);

    const JobRequest& request_;
    std::vector<Button> order_;
    std::unique_ptr<display::x11::Automation> display_;
    core::IntRect window_;
    int clientX_ = 0, clientY_ = 0;
};

} // namespace mv::mvcheck

/*
 * Automation.h -- driving a display from outside the programs, as a person would: pointer moves,
 * button and key presses sent through the XTest extension (so they take the real input path of the
 * server), the display's top-level windows, and screen pictures.
 *
 * Used by mvrun's --script; no X header is needed to use it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/Backend.h"
#include "core/Surface.h"

namespace mv::display::x11 {

class Connection;

class Automation {
public:
    // Opens $DISPLAY; null with a reason when it cannot be opened or lacks XTest.
    static std::unique_ptr<Automation> open(std::string& error);
    ~Automation();

    int screenWidth() const;
    int screenHeight() const;

    void moveTo(int x, int y);                 // screen coordinates
    void button(int number, bool down);        // 1 left, 2 middle, 3 right
    // Presses or releases the key of a VK_ code; false when the display has no key for it.
    bool key(int virtualKey, bool down);
    // Waits until the server has handled every request sent so far.
    void sync();

    std::vector<TopLevel> topLevelWindows();
    // The screen pixels of rect (cut to the screen); an empty surface when nothing is left.
    core::Surface capture(const core::IntRect& rect);

private:
    explicit Automation(std::unique_ptr<Connection> c);
    std::unique_ptr<Connection> c_;
};

} // namespace mv::display::x11

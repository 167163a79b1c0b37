/*
 * MenuWindowFixture.h -- a machine with a chosen display depth and the memory display back end, the
 * menu's two window classes registered, a menu directory C:\MENU holding mirabe.ini and the CD's
 * three picture files, and a slot table set up by the test. Helpers read pixels of bitmaps and count
 * the closing requests that launched slots post.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestSystem.h"
#include "display/memory/MemoryBackend.h"
#include "mirabe.h"

class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Display depth for the windows made afterwards.
    void useDepth(int bits);
    // Slot i: shown at the layout position of index i, with an action type and the active flag.
    void setSlot(int i, int actionType, int active, WORD picture = 107, WORD textId = 3);
    // The main window, created as the menu creates it; its buttons exist afterwards.
    HWND createMainWindow();
    // Takes the closing requests (WM_USER to mainWindow) out of the queue and counts them.
    int takeClosingRequests();

    std::unique_ptr<TestSystem> system_;
    TempMachine* machine_ = nullptr;
    mv::display::MemoryBackend* display_ = nullptr;
};

// The colour of one pixel of a bitmap (selected into a scratch context for the read).
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y);
// True when two colours are equal in all three channels.
inline bool SameColour(COLORREF a, COLORREF b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

/*
 * UserFixture.h -- a fresh machine and the memory display back end for window-system tests, and a
 * recorder of the messages a test window receives.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "TestSystem.h"
#include "display/memory/MemoryBackend.h"

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a class whose procedure records messages and then calls the test's handler.
    const char* registerRecordingClass(const char* name, int extraBytes = 0, HBRUSH background = nullptr,
                                       HCURSOR cursor = nullptr);

    mv::display::MemoryBackend& display() { return *display_; }
    // Runs the message loop until nothing is left to do.
    void drain();

    std::unique_ptr<TestSystem> system_;
    TempMachine* machine_ = nullptr;
    mv::display::MemoryBackend* display_ = nullptr;
    std::vector<std::string> classes_;
};

struct Recorded {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages seen by windows of recording classes, in order.
std::vector<Recorded>& recorded();
// Only the message numbers of one window, with the noisy ones left out (WM_GETTEXT and friends).
std::vector<UINT> messagesOf(HWND hwnd);
// The mouse messages among them (WM_MOUSEMOVE to WM_MBUTTONUP).
std::vector<Recorded> mouseMessages();
// What the recording procedure returns for a message before falling back to DefWindowProc:
// set to a function for a test; returning true means "handled, result in *result".
using Handler = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT* result);
extern Handler testHandler;

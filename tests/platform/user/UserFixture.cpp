/*
 * UserFixture.cpp -- see UserFixture.h.
 */
#include "UserFixture.h"

#include <algorithm>

Handler testHandler = nullptr;

// One list shared by all recording windows. Sending a message may append to it and invalidate
// references and iterators, so finish a loop over it before causing new messages.
std::vector<Recorded>& recorded()
{
    static std::vector<Recorded> list;
    return list;
}

std::vector<UINT> messagesOf(HWND hwnd)
{
    std::vector<UINT> out;
    for (const auto& r : recorded())
        if (r.hwnd == hwnd && r.message != WM_GETTEXT && r.message != WM_GETTEXTLENGTH &&
            r.message != WM_GETFONT)
            out.push_back(r.message);
    return out;
}

std::vector<Recorded> mouseMessages()
{
    std::vector<Recorded> out;
    for (const auto& r : recorded())
        if (r.message >= WM_MOUSEMOVE && r.message <= WM_MBUTTONUP)
            out.push_back(r);
    return out;
}

static LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the handler runs, so a message stands ahead of those that its handling
    // sends.
    recorded().push_back({hwnd, message, wParam, lParam});
    LRESULT result = 0;
    if (testHandler && testHandler(hwnd, message, wParam, lParam, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void UserTest::SetUp()
{
    system_ = std::make_unique<TestSystem>();
    // Both raw pointers point into system_ and are valid only until TearDown resets it.
    machine_ = &system_->machine;
    display_ = &system_->display();
    recorded().clear();
    testHandler = nullptr;
}

void UserTest::TearDown()
{
    // Windows left over by a test would leak into the next one.
    std::vector<HWND> left;
    // Handles are collected first and destroyed afterwards, so the window list does not change
    // during its enumeration.
    EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
            char name[64];
            GetClassName(hwnd, name, sizeof name);
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&left));
    for (HWND hwnd : left)
        DestroyWindow(hwnd);
    MSG msg;
    // Removes leftovers without dispatching them, a pending WM_QUIT included.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT)
            continue;
    // Comes after the windows are gone, since a class with existing windows cannot be
    // unregistered.
    for (const auto& name : classes_)
        UnregisterClass(name.c_str(), nullptr);
    testHandler = nullptr;
    system_.reset();
}

const char* UserTest::registerRecordingClass(const char* name, int extraBytes, HBRUSH background, HCURSOR cursor)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.cbWndExtra = extraBytes;
    wc.hbrBackground = background;
    wc.hCursor = cursor;
    wc.lpszClassName = name;
    EXPECT_NE(RegisterClass(&wc), 0) << name;
    // TearDown unregisters by this list; a class registered directly must be added by hand.
    classes_.push_back(name);
    return name;
}

void UserTest::drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit is consumed here, and messages behind it stay queued.
        if (msg.message == WM_QUIT)
            break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

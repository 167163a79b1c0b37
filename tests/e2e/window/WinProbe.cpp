/*
 * WinProbe.cpp -- a small Windows program for the end-to-end tests of the window system on X.
 *
 *   PROBE window   shows a window of class ProbeWindow, starts C:\COVER.EXE (an X client that
 *                  covers it), then starts itself again; the second instance brings the first one's
 *                  window to the front and keeps it topmost, as the menu does on a second start.
 *                  The stacking order is traced before and after ("probe" events).
 *   PROBE dialog   shows dialog 100 modally and traces its result.
 */
#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/Trace.h"

namespace {

const char kClass[] = "ProbeWindow";
constexpr int kLookMs = 8000;   // how long the probe waits for a window change before it gives up

HINSTANCE probeInstance;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lParam)
{
    if (IsWindowVisible(hwnd)) {
        char name[256] = {};
        GetClassName(hwnd, name, sizeof name);
        reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(name);
    }
    return TRUE;
}

std::vector<std::string> visibleOrder()
{
    std::vector<std::string> order;
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&order));
    return order;
}

void pumpFor(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Pumps messages until the topmost visible window is (or is not) of class cls.
bool waitForTop(const std::string& cls, bool wanted)
{
    for (int waited = 0; waited < kLookMs; waited += 100) {
        auto order = visibleOrder();
        if (!order.empty() && (order.front() == cls) == wanted)
            return true;
        pumpFor(100);
    }
    return false;
}

int SecondStart()
{
    HWND first = FindWindow(kClass, nullptr);
    if (first) {
        ShowWindow(first, SW_SHOWNORMAL);
        SetWindowPos(first, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    mv::kernel::TraceEvent("probe").str("step", "second").boolean("found", first != nullptr).emit();
    MessageBeep(MB_ICONEXCLAMATION);
    return 0;
}

int FirstStart()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = probeInstance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    if (!RegisterClass(&wc))
        return 1;
    HWND hwnd = CreateWindow(kClass, "Probe", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 100, 100, 200, 120, nullptr,
                             nullptr, probeInstance, nullptr);
    if (!hwnd)
        return 1;
    UpdateWindow(hwnd);
    WinExec("C:\\COVER.EXE", SW_SHOWNORMAL);
    bool covered = waitForTop(kClass, false);
    mv::kernel::TraceEvent("probe").str("step", "before").boolean("covered", covered).strings("order", visibleOrder()).emit();

    char self[260] = {};
    GetModuleFileName(probeInstance, self, sizeof self);
    WinExec((std::string(self) + " window").c_str(), SW_SHOWNORMAL);
    bool raised = waitForTop(kClass, true);
    mv::kernel::TraceEvent("probe").str("step", "after").boolean("raised", raised).strings("order", visibleOrder()).emit();
    DestroyWindow(hwnd);
    return 0;
}

BOOL CALLBACK ProbeDialogProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hdlg, static_cast<int>(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int ShowProbeDialog()
{
    int result = DialogBox(probeInstance, MAKEINTRESOURCE(100), nullptr, ProbeDialogProc);
    mv::kernel::TraceEvent("probe").str("step", "dialog").num("result", result).emit();
    return 0;
}

} // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int)
{
    probeInstance = hInstance;
    if (std::strncmp(lpCmdLine, "dialog", 6) == 0)
        return ShowProbeDialog();
    return hPrevInstance ? SecondStart() : FirstStart();
}

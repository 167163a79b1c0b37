/*
 * WindowClass.h -- registered window classes: RegisterClass's record, looked up by name without
 * regard to case. The built-in classes (BUTTON, STATIC, the dialog class) are registered on first
 * use of the class table.
 */
#pragma once

#include <memory>
#include <string>

#include <windows.h>

namespace mv::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;   // a brush handle, or a COLOR_x + 1 value
    bool builtIn = false;
    ATOM atom = 0;
};

std::shared_ptr<WindowClass> findClass(const char* name);   // null when not registered

// Name of the class that dialogs get when their template names none.
inline constexpr const char* kDialogClassName = "#32770";

// The window procedures of the built-in classes.
LRESULT CALLBACK buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK dialogWindowProc(HWND, UINT, WPARAM, LPARAM);

} // namespace mv::user

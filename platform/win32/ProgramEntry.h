/*
 * ProgramEntry.h -- the pieces the layer's WinMain puts together before and after the program's own.
 */
#pragma once

#include <string>

#include <windows.h>

namespace mv::win32 {

// The module name of this program as Windows 3.1's module table knew it: the file name of the
// executable without its extension, in upper case ("MIRABE").
std::string moduleName();
// Non-NULL when another process of the same module runs, as Windows 3.1's hPrevInstance was.
HINSTANCE previousInstance(HINSTANCE instance, const std::string& module);
// From now on, every top-level window this thread creates leaves a "window" line in the trace.
void traceNewWindows();
// From now on, a window that holds the mouse capture hears of the pointer leaving it, as in Windows 3.1.
void keepCaptureGlobal();
// Whether modal dialogs and message boxes are answered with their default button (MV_DIALOGS=auto).
bool autoDialogs();

} // namespace mv::win32

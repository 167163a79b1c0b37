/*
 * Parser.h -- reads a resource script into a Script.
 *
 * The language is the classic one: `#define NAME VALUE`, `#include "defines.h"`, and statements
 *
 *   107 BITMAP "pictures/b107.bmp"        113 ICON "menu.ico"        1617 CURSOR "hand.cur"
 *   STRINGTABLE BEGIN 3, "Install ..." END
 *   101 DIALOG 0, 0, 183, 64
 *   STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
 *   CAPTION "Loading..."
 *   FONT 8, "MS Sans Serif"
 *   BEGIN
 *     CONTROL "", 1000, "QTRgauge", WS_TABSTOP, 16, 23, 151, 16
 *     DEFPUSHBUTTON "OK", IDOK, 150, 90, 50, 14
 *     LTEXT "Main text", 1027, 30, 7, 170, 54, WS_GROUP
 *     ICON 141, -1, 7, 7, 18, 20
 *   END
 *
 * Files are found relative to the script. Any error throws CompileError with file, line and reason.
 */
#pragma once

#include <string>

#include "Script.h"

namespace mv::rc {

Script parseScript(const std::string& path);

} // namespace mv::rc

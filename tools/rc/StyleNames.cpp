/*
 * StyleNames.cpp -- see StyleNames.h. The values come from windows.h itself, so the compiler and
 * the window system can never disagree about them.
 */
#include "StyleNames.h"

#include <map>

#include <windows.h>

namespace mv::rc {

// Looks a name up in a fixed table and returns its value, or nullopt when the table lacks it,
// which the parser turns into an "unknown name" error. The match is exact and case-sensitive, so
// ws_popup is not found. A constant that scripts should be able to use needs an entry here.
std::optional<uint32_t> styleConstant(const std::string& name)
{
// #n takes the name as written while the second n expands to its value, so the two cannot drift
// apart. The cast gives constants of differing integer types one type.
#define MV_STYLE(n) {#n, static_cast<uint32_t>(n)}
    // Built once, on the first call, and only read afterwards.
    static const std::map<std::string, uint32_t> constants = {
        MV_STYLE(WS_OVERLAPPED), MV_STYLE(WS_POPUP), MV_STYLE(WS_CHILD), MV_STYLE(WS_MINIMIZE),
        MV_STYLE(WS_VISIBLE), MV_STYLE(WS_DISABLED), MV_STYLE(WS_CLIPSIBLINGS), MV_STYLE(WS_CLIPCHILDREN),
        MV_STYLE(WS_MAXIMIZE), MV_STYLE(WS_CAPTION), MV_STYLE(WS_BORDER), MV_STYLE(WS_DLGFRAME),
        MV_STYLE(WS_VSCROLL), MV_STYLE(WS_HSCROLL), MV_STYLE(WS_SYSMENU), MV_STYLE(WS_THICKFRAME),
        MV_STYLE(WS_GROUP), MV_STYLE(WS_TABSTOP), MV_STYLE(WS_MINIMIZEBOX), MV_STYLE(WS_MAXIMIZEBOX),
        MV_STYLE(WS_OVERLAPPEDWINDOW), MV_STYLE(DS_ABSALIGN), MV_STYLE(DS_SYSMODAL), MV_STYLE(DS_LOCALEDIT),
        MV_STYLE(DS_SETFONT), MV_STYLE(DS_MODALFRAME), MV_STYLE(DS_NOIDLEMSG), MV_STYLE(SS_LEFT),
        MV_STYLE(SS_CENTER), MV_STYLE(SS_RIGHT), MV_STYLE(SS_ICON), MV_STYLE(SS_BLACKRECT),
        MV_STYLE(SS_GRAYRECT), MV_STYLE(SS_WHITERECT), MV_STYLE(SS_BLACKFRAME), MV_STYLE(SS_GRAYFRAME),
        MV_STYLE(SS_WHITEFRAME), MV_STYLE(SS_SIMPLE), MV_STYLE(SS_LEFTNOWORDWRAP), MV_STYLE(SS_NOPREFIX),
        MV_STYLE(BS_PUSHBUTTON), MV_STYLE(BS_DEFPUSHBUTTON), MV_STYLE(IDOK), MV_STYLE(IDCANCEL),
        MV_STYLE(IDABORT), MV_STYLE(IDRETRY), MV_STYLE(IDIGNORE), MV_STYLE(IDYES), MV_STYLE(IDNO),
    };
#undef MV_STYLE
    auto found = constants.find(name);
    if (found == constants.end())
        return std::nullopt;
    return found->second;
}

} // namespace mv::rc

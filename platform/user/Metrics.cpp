/*
 * Metrics.cpp -- GetSystemMetrics: the Windows 3.1 VGA metrics, with the screen size from the
 * display back end.
 */
#include <windows.h>

#include "user/HostDisplay.h"
#include "user/NonClient.h"

using namespace mv::user;

int WINAPI GetSystemMetrics(int index)
{
    auto& display = hostDisplay();
    switch (index) {
    case SM_CXSCREEN: return display.screenWidth();
    case SM_CYSCREEN: return display.screenHeight();
    case SM_CXVSCROLL: return 17;   // VGA scroll-bar arrow width
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return metric::Caption;
    case SM_CXBORDER:
    case SM_CYBORDER: return metric::Border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return metric::DialogFrame;
    case SM_CXICON:
    case SM_CYICON: return metric::Icon;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;      // one menu bar line of the system font
    case SM_CXFULLSCREEN: return display.screenWidth();
    case SM_CYFULLSCREEN: return display.screenHeight() - metric::Caption;
    case SM_CXFRAME:
    case SM_CYFRAME: return metric::ThickFrame;
    case SM_CXSIZE:
    case SM_CYSIZE: return metric::SizeBox;
    default: return 0;
    }
}

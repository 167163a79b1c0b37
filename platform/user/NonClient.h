/*
 * NonClient.h -- the frame and caption that the layer draws around top-level windows, with
 * Windows 3.1 metrics: how thick the frame of a style is, where the client area lies, and drawing.
 */
#pragma once

#include <windows.h>

namespace mv::user {

struct Window;

// Windows 3.1 VGA metrics.
namespace metric {
inline constexpr int Border = 1;       // SM_CXBORDER: WS_BORDER line
inline constexpr int DialogFrame = 4;  // SM_CXDLGFRAME: WS_DLGFRAME and DS_MODALFRAME
inline constexpr int ThickFrame = 4;   // SM_CXFRAME: WS_THICKFRAME
inline constexpr int Caption = 20;     // SM_CYCAPTION: caption bar with its bottom line
inline constexpr int SizeBox = 18;     // SM_CXSIZE: system-menu box
inline constexpr int Icon = 32;        // SM_CXICON
} // namespace metric

// Frame thickness on each side for a window of these styles (child windows included: a child
// with WS_BORDER has a one-pixel line).
int frameThickness(DWORD style, bool dialogModalFrame);
// Height of the caption bar below the top frame, 0 without WS_CAPTION.
int captionHeight(DWORD style);

// The client rectangle in window coordinates for a window of the given outer size.
RECT clientRectFor(DWORD style, bool dialogModalFrame, int width, int height);
// Grows a client rectangle into the window rectangle (AdjustWindowRect).
RECT windowRectFor(DWORD style, bool dialogModalFrame, const RECT& client);

// True when a point in window coordinates lies on the system-menu box.
bool onSystemMenuBox(const Window& w, POINT windowPoint);

// Draws frame and caption of w (a window of this process) into its top-level surface.
void drawNonClient(Window& w);

} // namespace mv::user

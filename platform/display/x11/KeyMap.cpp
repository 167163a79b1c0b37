/*
 * KeyMap.cpp -- the key-symbol table (see KeyMap.h).
 */
#include "display/x11/KeyMap.h"

#include <X11/keysym.h>

#include <windows.h>

namespace mv::display::x11 {

namespace {

// Translates between X key symbols and Windows virtual-key codes. Letters, digits and function
// keys form consecutive runs on both sides and are converted by offset; other keys take a linear
// search of one table. The two directions are not exact inverses: right Shift becomes VK_SHIFT,
// which turns back into left Shift.
struct KeyPair {
    unsigned long keySym;
    int virtualKey;
};

// Keys that are not letters, digits or function keys. Where two symbols give one code, the first is
// the one that keySymOf presses.
constexpr KeyPair kKeys[] = {
    {XK_Return, VK_RETURN},   {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
    {XK_Tab, VK_TAB},         {XK_ISO_Left_Tab, VK_TAB}, {XK_space, VK_SPACE},
    {XK_BackSpace, VK_BACK},  {XK_Delete, VK_DELETE},   {XK_Insert, VK_INSERT},
    {XK_Home, VK_HOME},       {XK_End, VK_END},         {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},       {XK_Left, VK_LEFT},       {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},     {XK_Down, VK_DOWN},       {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},   {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},      {XK_Alt_R, VK_MENU},
};

constexpr int kFunctionKeys = 12;   // F1-F12: VK_F1 + n, as Windows numbers them

} // namespace

int virtualKeyOf(unsigned long keySym)
{
    // Both letter cases end at the same code: XK_c is 2 past XK_a and gives 'A' + 2, which is 'C',
    // and so does XK_C.
    if (keySym >= XK_a && keySym <= XK_z)
        return static_cast<int>('A' + (keySym - XK_a));
    if (keySym >= XK_A && keySym <= XK_Z)
        return static_cast<int>('A' + (keySym - XK_A));
    if (keySym >= XK_0 && keySym <= XK_9)
        return static_cast<int>('0' + (keySym - XK_0));
    // XK_F5 has offset 4 and gives VK_F1 + 4; XK_F13 has offset 12, fails the test and ends as 0.
    if (keySym >= XK_F1 && keySym < XK_F1 + kFunctionKeys)
        return static_cast<int>(VK_F1 + (keySym - XK_F1));
    for (const auto& key : kKeys)
        if (key.keySym == keySym)
            return key.virtualKey;
    return 0;
}

unsigned long keySymOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + static_cast<unsigned long>(virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + static_cast<unsigned long>(virtualKey - '0');
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + kFunctionKeys)
        return XK_F1 + static_cast<unsigned long>(virtualKey - VK_F1);
    // The first match wins, so VK_RETURN gives XK_Return and not XK_KP_Enter; reordering the table
    // changes which key is pressed.
    for (const auto& key : kKeys)
        if (key.virtualKey == virtualKey)
            return key.keySym;
    return 0;
}

} // namespace mv::display::x11

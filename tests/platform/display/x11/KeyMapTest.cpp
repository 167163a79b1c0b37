/*
 * KeyMapTest.cpp -- X key symbols to VK_ codes and back, as key events and the automation use them.
 */
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <windows.h>

#include "display/x11/KeyMap.h"

using mv::display::x11::keySymOf;
using mv::display::x11::virtualKeyOf;

// Checks the key map in both directions: X key symbols to virtual keys from a table, then virtual
// keys to symbols and back. Several symbols share one virtual key, such as the left and right
// Shift, so only the trip that starts from a virtual key has to return to its start. Zero stands
// for "no mapping" both ways.
TEST(KeyMap, KeySymsGiveTheVirtualKeysProgramsTest)
{
    struct Case {
        unsigned long sym;
        int vk;
    } cases[] = {
        {XK_a, 'A'},          {XK_A, 'A'},             {XK_z, 'Z'},         {XK_Z, 'Z'},
        {XK_0, '0'},          {XK_9, '9'},             {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE}, {XK_Tab, VK_TAB},      {XK_ISO_Left_Tab, VK_TAB},   // shift+Tab
        {XK_Up, VK_UP},       {XK_Down, VK_DOWN},      {XK_Left, VK_LEFT},  {XK_Right, VK_RIGHT},
        {XK_F1, VK_F1},       {XK_F4, VK_F4},          {XK_F10, VK_F10},    {XK_F12, VK_F1 + 11},
        {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
        {XK_Control_R, VK_CONTROL}, {XK_space, VK_SPACE},
        {XK_F13, 0},          {XK_exclam, 0},          {XK_Multi_key, 0},   // not mapped: dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(virtualKeyOf(c.sym), c.vk) << "keysym 0x" << std::hex << c.sym;
}

TEST(KeyMap, EveryScriptKeyRoundTrips)
{
    std::vector<int> keys = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE,
                             VK_SHIFT, VK_CONTROL};
    for (int c = 'A'; c <= 'Z'; ++c)
        keys.push_back(c);
    for (int c = '0'; c <= '9'; ++c)
        keys.push_back(c);
    // The twelve function keys have consecutive codes, so VK_F1 + 0 to VK_F1 + 11 covers F1 to
    // F12.
    for (int f = 0; f < 12; ++f)
        keys.push_back(VK_F1 + f);
    for (int vk : keys) {
        unsigned long sym = keySymOf(vk);
        // An unmapped key ends the test here, since the trip back from symbol 0 would tell
        // nothing.
        ASSERT_NE(sym, 0u) << "vk " << vk;
        EXPECT_EQ(virtualKeyOf(sym), vk) << "vk " << vk;
    }
    // XK_a and XK_A both give 'A', so the round trip alone would accept either symbol.
    EXPECT_EQ(keySymOf('A'), static_cast<unsigned long>(XK_a));   // letters press the plain key
    EXPECT_EQ(keySymOf(VK_RETURN), static_cast<unsigned long>(XK_Return));
    EXPECT_EQ(keySymOf(0x07), 0u);
}

/*
 * KeyMap.h -- X key symbols and the Windows virtual-key codes they stand for.
 *
 * One table serves both directions: key events of the display become VK_ codes, and the automation
 * of mvrun turns a VK_ code back into the key symbol it presses. Key symbols are passed as plain
 * numbers so that callers need no X header.
 */
#pragma once

namespace mv::display::x11 {

// The VK_ code of an X key symbol (letters of either case give 'A'-'Z'); 0 for keys we do not map.
int virtualKeyOf(unsigned long keySym);
// The X key symbol that produces a VK_ code (lower-case letters for 'A'-'Z'); 0 when none.
unsigned long keySymOf(int virtualKey);

} // namespace mv::display::x11

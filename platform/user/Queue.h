/*
 * Queue.h -- the message queue of this process: posted messages, queued input, and the order in
 * which GetMessage and PeekMessage take them.
 */
#pragma once

#include <windows.h>

namespace mv::user {

bool postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Input messages made from back-end events, kept apart from posted ones.
void postInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);

// Takes the next message for hwnd (null: any) in [first, last] (0, 0: any); waits when asked.
// Returns false when nothing is there and waiting was not asked for.
bool nextMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove, bool wait);

} // namespace mv::user

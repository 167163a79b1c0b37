/*
 * windowmatch.cpp -- looks through the top-level windows for a class name or caption, and so tells
 * whether a Chinese-language shell runs.
 */
#include "setup.h"

/* What one enumeration looks for, handed to the callback through its LPARAM. */
typedef struct tagWINDOWMATCH {
    LPCSTR lpCaption;
    LPCSTR lpClass;
    BOOL found;
} WINDOWMATCH;

static BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
{
    WINDOWMATCH* match = (WINDOWMATCH*)lParam;
    char text[SETUP_WINDOW_TEXT_SIZE];

    text[0] = '\0';
    if (match->lpClass) {
        GetClassName(hWnd, text, sizeof text);
        match->found = ContainsNoCase(text, match->lpClass);
    } else {
        GetWindowText(hWnd, text, sizeof text);
        match->found = ContainsNoCase(text, match->lpCaption);
    }
    return !match->found;   /* 0 stops the enumeration at the first match */
}

BOOL AnyWindowMatches(LPCSTR lpCaption, LPCSTR lpClass)
{
    WINDOWMATCH match;

    match.lpCaption = lpCaption;
    match.lpClass = lpClass;
    match.found = FALSE;
    if (lpClass || lpCaption)
        EnumWindows(MatchWindow, (LPARAM)&match);
    return match.found;
}

static char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

BOOL ContainsNoCase(LPCSTR lpText, LPCSTR lpPart)
{
    for (LPCSTR start = lpText;; start++) {
        int i = 0;
        while (lpPart[i] && start[i] && FoldLetter(start[i]) == FoldLetter(lpPart[i]))
            i++;
        if (!lpPart[i])
            return TRUE;
        if (!*start)
            return FALSE;
    }
}

BOOL ChineseShellRunning(void)
{
    return AnyWindowMatches("richwin", NULL) || AnyWindowMatches(NULL, "chinesestar");
}

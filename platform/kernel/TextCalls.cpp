/*
 * TextCalls.cpp -- the KERNEL string calls: lstrlen, lstrcpy, lstrcpyn, lstrcat, lstrcmp, lstrcmpi,
 * AnsiUpper, AnsiLower. Null pointers are tolerated where Windows tolerates them (lstrlen of null
 * is 0); letter case folds a to z only.
 */
#include <cstring>

#include <windows.h>

#include "core/AsciiText.h"

using mv::core::asciiLower;
using mv::core::asciiUpper;

int WINAPI lstrlen(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

LPSTR WINAPI lstrcpy(LPSTR lpDest, LPCSTR lpSource)
{
    if (!lpDest || !lpSource)
        return nullptr;
    return std::strcpy(lpDest, lpSource);
}

LPSTR WINAPI lstrcpyn(LPSTR lpDest, LPCSTR lpSource, int iMaxLength)
{
    if (!lpDest || !lpSource || iMaxLength <= 0)
        return lpDest;
    // At most iMaxLength - 1 characters, always terminated.
    size_t n = 0, max = static_cast<size_t>(iMaxLength) - 1;
    while (n < max && lpSource[n]) {
        lpDest[n] = lpSource[n];
        ++n;
    }
    lpDest[n] = '\0';
    return lpDest;
}

LPSTR WINAPI lstrcat(LPSTR lpDest, LPCSTR lpSource)
{
    if (!lpDest || !lpSource)
        return nullptr;
    return std::strcat(lpDest, lpSource);
}

int WINAPI lstrcmp(LPCSTR lpString1, LPCSTR lpString2)
{
    int r = std::strcmp(lpString1 ? lpString1 : "", lpString2 ? lpString2 : "");
    return (r > 0) - (r < 0);
}

int WINAPI lstrcmpi(LPCSTR lpString1, LPCSTR lpString2)
{
    const auto* a = reinterpret_cast<const unsigned char*>(lpString1 ? lpString1 : "");
    const auto* b = reinterpret_cast<const unsigned char*>(lpString2 ? lpString2 : "");
    for (;; ++a, ++b) {
        auto ca = static_cast<unsigned char>(mv::core::asciiUpper(static_cast<char>(*a)));
        auto cb = static_cast<unsigned char>(mv::core::asciiUpper(static_cast<char>(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

namespace {

// AnsiUpper and AnsiLower take either a string or, in a pointer whose high word is 0, one character,
// and then give the converted character back in the same form.
template <typename Fold>
LPSTR foldText(LPSTR text, Fold fold)
{
    if (IS_INTRESOURCE(text)) {
        char c = static_cast<char>(reinterpret_cast<uintptr_t>(text) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(fold(c))));
    }
    for (char* p = text; *p; ++p)
        *p = fold(*p);
    return text;
}

} // namespace

LPSTR WINAPI AnsiUpper(LPSTR lpString)
{
    return foldText(lpString, [](char c) { return mv::core::asciiUpper(c); });
}

LPSTR WINAPI AnsiLower(LPSTR lpString)
{
    return foldText(lpString, [](char c) { return mv::core::asciiLower(c); });
}

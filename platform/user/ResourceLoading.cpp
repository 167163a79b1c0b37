/*
 * ResourceLoading.cpp -- LoadString and LoadBitmap: the window system's calls that turn a program's
 * compiled-in resources into text in a caller's buffer and into a device bitmap.
 */
#include <windows.h>

#include "core/BufferText.h"
#include "gdi/Dib.h"
#include "resources/ResourceTable.h"

using namespace mv;

int WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax)
{
    if (!lpBuffer || nBufferMax <= 0)
        return 0;
    const resources::ResourceEntry* entry = resources::findResource(MAKEINTRESOURCE(uID), LOWORD(RT_STRING));
    if (!entry) {
        lpBuffer[0] = '\0';
        return 0;
    }
    std::string_view text(static_cast<const char*>(entry->data), entry->size);
    return static_cast<int>(core::copyCut(text, lpBuffer, static_cast<size_t>(nBufferMax)));
}

HBITMAP WINAPI LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    const resources::ResourceEntry* entry = resources::findResource(lpBitmapName, LOWORD(RT_BITMAP));
    if (!entry)
        return nullptr;
    // The packed-DIB reader knows the resource's size, so a damaged resource cannot make it read past
    // the end.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = gdi::createBitmapFromPackedDib(screen, entry->data, entry->size);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

/*
 * DialogCreate.cpp -- dialogs from templates: dialog units, the dialog window and its controls,
 * WM_SETFONT and WM_INITDIALOG, and the calls CreateDialog, CreateDialogParam, DialogBox,
 * DialogBoxParam, GetDialogBaseUnits and MapDialogRect.
 *
 * Dialog units come from the template's font as Windows computes them: the horizontal base unit is
 * the average width of "A".."Z" and "a".."z" (the extent of the 52 letters / 52, rounded), the
 * vertical one the font's tmHeight; x units are a quarter and y units an eighth of them.
 */
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "kernel/Trace.h"
#include "user/Dialog.h"
#include "user/Messages.h"
#include "user/NonClient.h"
#include "user/Window.h"
#include "user/WindowClass.h"

namespace mv::user {
namespace {

// Base units of the Windows 3.1 system font on VGA, used until the system font can be measured.
constexpr int kSystemBaseX = 8, kSystemBaseY = 16;

// Screen resolution that turns points into pixels (Windows' VGA logical inch).
constexpr int kLogPixelsY = 96;

int scale(int value, int base, int divisor)
{
    // MulDiv rounding, so that odd units come out as Windows places them.
    long long product = static_cast<long long>(value) * base;
    return static_cast<int>(product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor));
}

int templateId(LPCSTR name) { return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0; }

const resources::DialogTemplate* findTemplate(LPCSTR name)
{
    const resources::ResourceEntry* entry = resources::findResource(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(RT_DIALOG)));
    return entry ? static_cast<const resources::DialogTemplate*>(entry->data) : nullptr;
}

bool measure(HFONT font, int& baseX, int& baseY);

// Base units of dialogs without DS_SETFONT: those of the system font they are drawn in.
void systemBaseUnits(int& baseX, int& baseY)
{
    static int x = 0, y = 0;
    if (!x) {
        x = kSystemBaseX;
        y = kSystemBaseY;
        measure(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), x, y);
    }
    baseX = x;
    baseY = y;
}

// The base units of a font; false (and nothing set) when it cannot be measured.
bool measure(HFONT font, int& baseX, int& baseY)
{
    if (!font)
        return false;
    HDC hdc = GetDC(nullptr);
    if (!hdc)
        return false;
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRIC tm{};
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    DWORD extent = GetTextExtent(hdc, letters, 52);
    bool measured = GetTextMetrics(hdc, &tm) && LOWORD(extent) > 0;
    if (measured) {
        baseX = (LOWORD(extent) / 26 + 1) / 2;
        baseY = tm.tmHeight;
    }
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    return measured;
}

} // namespace

void dialogBaseUnits(HFONT font, int& baseX, int& baseY)
{
    // The system font is measured only when it is needed: measuring renders nothing, but its
    // glyphs' hinting is most of a small dialog's start.
    if (!measure(font, baseX, baseY))
        systemBaseUnits(baseX, baseY);
}

HWND createDialogFromTemplate(HINSTANCE instance, const resources::DialogTemplate& tpl, int id, HWND owner, DLGPROC proc,
                              LPARAM param, bool centred)
{
    HFONT font = nullptr;
    int bx, by;
    if ((tpl.style & DS_SETFONT) && !tpl.fontFace.empty()) {
        font = CreateFont(-scale(tpl.fontPoints, kLogPixelsY, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                          tpl.fontFace.c_str());
        dialogBaseUnits(font, bx, by);
    } else {
        systemBaseUnits(bx, by);
    }
    bool modalFrame = (tpl.style & DS_MODALFRAME) != 0;
    DWORD style = tpl.style & ~WS_VISIBLE;
    RECT client{0, 0, scale(tpl.cx, bx, 4), scale(tpl.cy, by, 8)};
    RECT outer = windowRectFor(style, modalFrame, client);
    int x = scale(tpl.x, bx, 4), y = scale(tpl.y, by, 8);
    if (Window* o = lookupOwn(owner); o && !(tpl.style & DS_ABSALIGN)) {
        POINT origin = clientOriginOnScreen(*o);
        x += origin.x;
        y += origin.y;
    }
    if (centred) {
        x = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
    }
    HWND hwnd = createWindow(kDialogClassName, tpl.caption.c_str(), style, modalFrame ? kModalFrameBit : 0, x, y,
                             outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, instance, nullptr);
    Window* w = lookupOwn(hwnd);
    if (!w) {
        if (font)
            DeleteObject(font);
        return nullptr;
    }
    w->dialog = std::make_unique<DialogState>();
    w->dialog->proc = proc;
    w->dialog->templateId = id;
    w->dialog->font = font;
    w->dialog->baseX = bx;
    w->dialog->baseY = by;
    if (font) {
        // The dialog hears of its font before its controls exist, as in Windows.
        w->font = font;
        SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        if (!(w = lookupOwn(hwnd)))
            return nullptr;
    }

    for (const auto& c : tpl.controls) {
        DWORD cs = (c.style | WS_CHILD) & ~WS_POPUP;
        HWND control = createWindow(c.className.c_str(), c.text.c_str(), cs, 0, scale(c.x, bx, 4), scale(c.y, by, 8),
                                    scale(c.cx, bx, 4), scale(c.cy, by, 8), hwnd,
                                    core::toHandle<HMENU>(static_cast<WORD>(c.id)), instance, nullptr);
        if (!control) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        if (font)
            SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    }
    if (!(w = lookupOwn(hwnd)))
        return nullptr;
    HWND first = nextTabStop(*w, nullptr, false);
    BOOL focusDefault = proc ? proc(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) : TRUE;
    if (!(w = lookupOwn(hwnd)))
        return nullptr;
    if (focusDefault && first && IsWindow(first))
        SetFocus(first);
    if (!(w = lookupOwn(hwnd)) || !w->dialog)
        return nullptr;
    for (uint16_t child : w->children)
        if (Window* c = windows().get(child))
            w->dialog->initialTexts.push_back(c->text);
    w->dialog->initialCaption = w->text;
    if (tpl.style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

void traceDialog(Window& w, int result)
{
    if (!w.dialog || w.dialog->traced)
        return;
    w.dialog->traced = true;
    if (!kernel::traceEnabled() || w.dialog->messageBox)
        return;
    kernel::TraceEvent("dialog")
        .num("id", w.dialog->templateId)
        .str("caption", w.dialog->initialCaption)
        .strings("texts", w.dialog->initialTexts)
        .num("result", result)
        .emit();
}

bool autoDialogs()
{
    const char* mode = std::getenv("MV_DIALOGS");
    return mode && std::strcmp(mode, "auto") == 0;
}

} // namespace mv::user

using namespace mv::user;

HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    const mv::resources::DialogTemplate* tpl = findTemplate(name);
    return tpl ? createDialogFromTemplate(instance, *tpl, templateId(name), owner, proc, param) : nullptr;
}

HWND WINAPI CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc)
{
    return CreateDialogParam(instance, name, owner, proc, 0);
}

int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    const mv::resources::DialogTemplate* tpl = findTemplate(name);
    if (!tpl)
        return -1;
    HWND dialog = createDialogFromTemplate(instance, *tpl, templateId(name), owner, proc, param);
    if (!dialog)
        return -1;
    return runModal(dialog, owner);
}

int WINAPI DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(instance, name, owner, proc, 0);
}

LONG WINAPI GetDialogBaseUnits(void)
{
    int bx, by;
    systemBaseUnits(bx, by);
    return MAKELONG(bx, by);
}

void WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    Window* w = lookupOwn(dialog);
    if (!rect)
        return;
    int bx, by;
    systemBaseUnits(bx, by);
    if (w && w->dialog) {
        bx = w->dialog->baseX;
        by = w->dialog->baseY;
    }
    rect->left = scale(rect->left, bx, 4);
    rect->right = scale(rect->right, bx, 4);
    rect->top = scale(rect->top, by, 8);
    rect->bottom = scale(rect->bottom, by, 8);
}

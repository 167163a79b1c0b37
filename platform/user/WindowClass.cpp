/*
 * WindowClass.cpp -- RegisterClass, UnregisterClass and the class table (see WindowClass.h).
 */
#include "user/WindowClass.h"

#include <algorithm>
#include <vector>

#include "core/AsciiText.h"

namespace mv::user {
namespace {

// Atoms of registered classes start here, as Windows gives string atoms from 0xC000 upward.
constexpr ATOM kFirstClassAtom = 0xC000;

struct ClassTable {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = kFirstClassAtom;
};

bool sameName(const std::string& a, const char* b) { return core::equalsNoCase(a, b); }

void addBuiltIn(ClassTable& table, const char* name, WNDPROC proc, int extra, HBRUSH background)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->proc = proc;
    cls->windowExtra = extra;
    cls->style = CS_GLOBALCLASS;
    cls->background = background;
    cls->builtIn = true;
    cls->atom = table.nextAtom++;
    table.classes.push_back(std::move(cls));
}

ClassTable& table()
{
    static ClassTable t = [] {
        ClassTable made;
        // Dialogs keep DWL_MSGRESULT and friends in their extra bytes, as Windows' DLGWINDOWEXTRA.
        constexpr int kDialogExtra = 30;
        addBuiltIn(made, "BUTTON", buttonProc, 0, nullptr);
        addBuiltIn(made, "STATIC", staticProc, 0, nullptr);
        addBuiltIn(made, kDialogClassName, dialogWindowProc, kDialogExtra, nullptr);
        return made;
    }();
    return t;
}

} // namespace

std::shared_ptr<WindowClass> findClass(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& cls : table().classes)
        if (sameName(cls->name, name))
            return cls;
    return nullptr;
}

} // namespace mv::user

using namespace mv::user;

ATOM WINAPI RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    if (IS_INTRESOURCE(wc->lpszClassName) || findClass(wc->lpszClassName))
        return 0;
    // Win16 limits extra bytes to what a 16-bit offset can address; refuse nonsense sizes.
    constexpr int kMaxExtra = 40;
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbWndExtra > kMaxExtra || wc->cbClsExtra > kMaxExtra)
        return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->classExtra = wc->cbClsExtra;
    cls->windowExtra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    auto& t = table();
    cls->atom = t.nextAtom++;
    ATOM atom = cls->atom;
    t.classes.push_back(std::move(cls));
    return atom;
}

BOOL WINAPI UnregisterClass(LPCSTR name, HINSTANCE instance)
{
    auto& list = table().classes;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<WindowClass>& c) {
        return !IS_INTRESOURCE(name) && sameName(c->name, name);
    });
    if (it == list.end() || (*it)->builtIn)
        return FALSE;
    // Windows refuses while windows of the class exist; live windows keep their own reference,
    // so removing the name is safe and only stops new windows of it.
    list.erase(it);
    return TRUE;
}

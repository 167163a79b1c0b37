/*
 * Painting.cpp -- update regions, WM_PAINT delivery, window device contexts and presenting (see
 * Painting.h): BeginPaint, EndPaint, GetDC, GetWindowDC, ReleaseDC, InvalidateRect, ValidateRect,
 * UpdateWindow, RedrawWindow.
 */
#include "user/Painting.h"

#include <algorithm>
#include <map>

#include "user/HostDisplay.h"
#include "gdi/DeviceContext.h"
#include "user/Messages.h"
#include "user/NonClient.h"
#include "user/Window.h"

namespace mv::user {
namespace {

// Ties an open context to the surface it draws on, so that closeDC knows which top-level window to
// mark as changed and where.
struct DcRecord {
    uint16_t topLevel = 0;      // 0 for the screen context
    mv::core::IntRect clip;          // surface coordinates
};

// The contexts handed out and not yet released, keyed by handle value. openDC and screenDC add
// entries and closeDC removes them.
std::map<uintptr_t, DcRecord>& openDCs()
{
    static std::map<uintptr_t, DcRecord> dcs;
    return dcs;
}

// After a window realised a foreground palette that changed the system palette, every top-level
// window hears of it, posted so that a window realising its palette again cannot recurse. wParam
// names the top-level window of the realising one: a top-level window that ignores its own
// notification then also ignores those of its children, which share its palette.
void paletteChanged(HDC hdc)
{
    // A context that is not in the table, or the screen context with its topLevel of 0, belongs to
    // no window, so nothing is posted for it.
    auto it = openDCs().find(mv::core::fromHandle(hdc));
    if (it == openDCs().end() || !it->second.topLevel)
        return;
    for (uint16_t top : topLevelOrder())
        PostMessage(mv::core::toHandle<HWND>(top), WM_PALETTECHANGED, it->second.topLevel, 0);
}

// Runs on each openDC, but registers the listener only the first time. It comes before the context
// is created, so a window context cannot realise a palette unheard.
void listenForPalettes()
{
    static bool installed = false;
    if (!installed)
        gdi::setPaletteChangedListener(paletteChanged);
    installed = true;
}

// Number of PaintPass objects alive. Above 0, markDirty only collects rectangles; at 0 it presents
// them at once.
int& passDepth()
{
    static int depth = 0;
    return depth;
}

// The client area moved to (0, 0), which is the coordinate system that update regions are kept in.
mv::core::IntRect clientBounds(const Window& w)
{
    RECT c = clientInWindow(w);
    return {0, 0, c.right - c.left, c.bottom - c.top};
}

// A context for w: its client area (client = true) or the whole window, clipped to what of it can
// be seen inside its ancestors.
HDC openDC(Window& w, bool client, const mv::core::IntRect* clientClip)
{
    Window* top = topLevelOf(&w);
    if (!top || !top->surface)
        return nullptr;
    POINT o = windowOriginInTopLevel(w);
    RECT c = clientInWindow(w);
    mv::core::IntRect area;
    POINT origin;
    if (client) {
        // Window origin plus client offset: a window at (10, 20) whose client starts at (4, 23)
        // gets the origin (14, 43). A clientClip of {0, 0, 50, 10} then becomes {14, 43, 64, 53}
        // on the surface, before it is cut to the visible part.
        origin = POINT{o.x + c.left, o.y + c.top};
        area = visibleClientInTopLevel(w);
        if (clientClip)
            area = area.intersected(clientClip->translated(origin.x, origin.y));
    } else {
        origin = o;
        area = mv::core::IntRect{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
        // The frame lies outside the window's own client area, so only the parent's visible client
        // limits it. A top-level window has no such limit.
        if (w.parent)
            if (Window* parent = windows().get(w.parent))
                area = area.intersected(visibleClientInTopLevel(*parent));
    }
    area = area.intersected(top->surface->bounds());
    listenForPalettes();
    HDC hdc = gdi::createWindowDC(top->surface, origin, area);
    // The clip is stored as the area to present later: closeDC marks all of it as changed, however
    // little was drawn.
    if (hdc)
        openDCs()[mv::core::fromHandle(hdc)] = DcRecord{top->handle, area};
    return hdc;
}

// Screen contexts share one 32-bit surface, which is made again when the screen size differs from
// that of the last call. The record's topLevel of 0 means that closing such a context presents
// nothing.
HDC screenDC()
{
    static std::shared_ptr<mv::core::Surface> screen;
    auto& d = hostDisplay();
    if (!screen || screen->width() != d.screenWidth() || screen->height() != d.screenHeight())
        screen = std::make_shared<mv::core::Surface>(d.screenWidth(), d.screenHeight(), 32);
    HDC hdc = gdi::createWindowDC(screen, POINT{0, 0}, screen->bounds());
    if (hdc)
        openDCs()[mv::core::fromHandle(hdc)] = DcRecord{0, screen->bounds()};
    return hdc;
}

bool closeDC(HDC hdc)
{
    auto& dcs = openDCs();
    auto it = dcs.find(mv::core::fromHandle(hdc));
    if (it == dcs.end())
        return false;
    // Copied because erase ends the life of the entry. The context is destroyed before markDirty,
    // which may present the surface straight away.
    DcRecord record = it->second;
    dcs.erase(it);
    gdi::destroyWindowDC(hdc);
    // The window is looked up by handle since it may have been destroyed while the context was
    // open.
    if (record.topLevel)
        if (Window* top = windows().get(record.topLevel))
            markDirty(*top, record.clip);
    return true;
}

bool hasNonClient(const Window& w)
{
    return frameThickness(w.style, w.exStyle & kModalFrameBit) > 0 || captionHeight(w.style) > 0;
}

// A dirty frame alone is enough to count as waiting, even with an empty update region; BeginPaint
// then sends WM_NCPAINT first.
bool needsPaint(const Window& w)
{
    return w.foreign == Foreign::No && !w.destroying && (!w.update.empty() || w.frameDirty) && reallyVisible(w);
}

// Searches parent before children, and children from the back of the list, in the same order as
// updateNow paints. A hidden window ends the search for its whole subtree.
Window* findNeedingPaint(Window& w)
{
    if (needsPaint(w))
        return &w;
    if (!w.visible())
        return nullptr;
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
        if (Window* c = windows().get(*it))
            if (Window* found = findNeedingPaint(*c))
                return found;
    return nullptr;
}

} // namespace

// The smallest rectangle around both, which can cover ground that neither has: {0, 0, 10, 10} and
// {20, 20, 30, 30} give {0, 0, 30, 30}. Empty inputs are left out, or their zeros would stretch
// the result to the origin.
mv::core::IntRect unite(const mv::core::IntRect& a, const mv::core::IntRect& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void invalidate(Window& w, const mv::core::IntRect* rect, bool erase, bool noChildren)
{
    // A window that cannot be seen records nothing, so whoever shows it has to invalidate it then.
    if (w.foreign != Foreign::No || w.destroying || !reallyVisible(w))
        return;
    mv::core::IntRect bounds = clientBounds(w);
    mv::core::IntRect area = rect ? rect->intersected(bounds) : bounds;
    if (area.empty())
        return;
    w.update = unite(w.update, area);
    // The flag sticks: one request with erase makes the whole united rectangle be erased, even if
    // later requests do not ask for it.
    w.erase = w.erase || erase;
    if (!noChildren)
        invalidateChildrenUnder(w, area, erase);
}

void invalidateChildrenUnder(Window& w, const core::IntRect& area, bool erase)
{
    // The parent's painting covers its children (a rectangle clip cannot leave them out), so every
    // child under the area is painted again afterwards.
    for (uint16_t handle : w.children) {
        Window* c = windows().get(handle);
        if (!c || !c->visible())
            continue;
        RECT cc = clientInWindow(*c);
        // Moves the area from the parent's client to the child's. With the child at left 10 and a
        // one-pixel border, an area starting at 30 starts at 19 in the child. invalidate cuts off
        // what lies outside and goes on to the grandchildren.
        mv::core::IntRect inChild = area.translated(-(c->rect.left + cc.left), -(c->rect.top + cc.top));
        if (!area.intersected({c->rect.left, c->rect.top, c->rect.right, c->rect.bottom}).empty()) {
            c->frameDirty = c->frameDirty || (c->style & WS_BORDER);
            invalidate(*c, &inChild, erase, false);
        }
    }
}

void invalidateAll(Window& w, bool erase)
{
    invalidate(w, nullptr, erase, false);
}

// With one rectangle per window a part cannot be cut out, so only a rect that covers the whole
// region clears it. For an update of {0, 0, 100, 50}, validating {0, 0, 100, 40} changes nothing.
// Null always clears.
void validate(Window& w, const mv::core::IntRect* rect)
{
    if (!rect || (rect->left <= w.update.left && rect->top <= w.update.top && rect->right >= w.update.right &&
                  rect->bottom >= w.update.bottom)) {
        w.update = {};
        w.erase = false;
    }
}

void updateNow(Window& w, bool descendants)
{
    // Holds back presenting until this call and its nested calls are done, so the parent and its
    // children appear together. The destructor also covers the early returns.
    PaintPass pass;
    uint16_t handle = w.handle;
    if (!reallyVisible(w) || w.destroying)
        return;
    if (w.frameDirty) {
        w.frameDirty = false;
        if (hasNonClient(w))
            send(w, WM_NCPAINT, 1, 0);
    }
    // Looked up again after each send, because the window procedure may have destroyed the window.
    Window* cur = windows().get(handle);
    if (cur && !cur->update.empty()) {
        send(*cur, WM_PAINT);
        // A procedure that never calls BeginPaint would otherwise be asked again for ever.
        if ((cur = windows().get(handle)))
            validate(*cur, nullptr);
    }
    cur = windows().get(handle);
    if (!cur || !descendants)
        return;
    // A copy, since the procedures called below may create, destroy or reorder children. Going
    // from the back also reaches the children that the parent's BeginPaint has just invalidated.
    std::vector<uint16_t> children = cur->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Window* c = windows().get(*it))
            updateNow(*c, true);
}

Window* windowNeedingPaint(uint16_t filter)
{
    if (filter) {
        Window* w = windows().get(filter);
        return w ? findNeedingPaint(*w) : nullptr;
    }
    for (uint16_t top : topLevelOrder())
        if (Window* w = windows().get(top))
            if (Window* found = findNeedingPaint(*w))
                return found;
    return nullptr;
}

void markDirty(Window& top, const mv::core::IntRect& rect)
{
    // Without a surface the bounds are empty, and nothing is added.
    top.dirty = unite(top.dirty, rect.intersected(top.surface ? top.surface->bounds() : mv::core::IntRect{}));
    if (passDepth() == 0)
        presentPending();
}

void presentPending()
{
    for (uint16_t handle : topLevelOrder()) {
        Window* w = windows().get(handle);
        if (!w || !w->native || !w->surface || w->dirty.empty())
            continue;
        // Taken and cleared before the back end is called, so a hidden window's changes are
        // dropped here. A window skipped above for lack of a native window or surface keeps its
        // rectangle.
        mv::core::IntRect dirty = w->dirty;
        w->dirty = {};
        if (w->visible())
            hostDisplay().present(w->native, *w->surface, dirty);
    }
}

PaintPass::PaintPass() { ++passDepth(); }

PaintPass::~PaintPass()
{
    // Passes nest, as when updateNow calls itself for children; only the end of the outermost one
    // presents.
    if (--passDepth() == 0)
        presentPending();
}

} // namespace mv::user

using namespace mv::user;
using mv::core::fromHandle;

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps)
{
    Window* w = lookupOwn(hwnd);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    if (w->frameDirty) {
        w->frameDirty = false;
        if (hasNonClient(*w))
            send(*w, WM_NCPAINT, 1, 0);
    }
    // WM_NCPAINT ran the window procedure, which may have destroyed the window.
    if (!(w = lookupOwn(hwnd)))
        return nullptr;
    // Both values are saved first because validate clears them, and they are still needed for the
    // clip, rcPaint and the erase message.
    mv::core::IntRect area = w->update;
    bool erase = w->erase;
    validate(*w, nullptr);
    // A child that painted itself meanwhile (a button taking the focus as its dialog is shown) is
    // covered by this painting, so it paints again after it.
    invalidateChildrenUnder(*w, area, erase);
    HDC hdc = openDC(*w, true, &area);
    if (!hdc)
        return nullptr;
    ps->hdc = hdc;
    ps->rcPaint = RECT{area.left, area.top, area.right, area.bottom};
    ps->fErase = erase;
    // fErase stays TRUE only when the procedure returned 0 for WM_ERASEBKGND, which tells the
    // program to erase the background itself.
    if (erase)
        ps->fErase = send(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

// Closing the context is what marks the painted area as changed. The update region was already
// cleared in BeginPaint.
void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (ps && ps->hdc)
        closeDC(ps->hdc);
}

HDC WINAPI GetDC(HWND hwnd)
{
    if (!hwnd)
        return screenDC();
    Window* w = lookupOwn(hwnd);
    return w ? openDC(*w, true, nullptr) : nullptr;
}

// The origin is the outer corner of the window, so frame and caption can be drawn; drawNonClient
// relies on this.
HDC WINAPI GetWindowDC(HWND hwnd)
{
    if (!hwnd)
        return screenDC();
    Window* w = lookupOwn(hwnd);
    return w ? openDC(*w, false, nullptr) : nullptr;
}

// Returns 0 for a handle that is not open, such as one released before.
int WINAPI ReleaseDC(HWND hwnd, HDC hdc) { return closeDC(hdc) ? 1 : 0; }

void WINAPI InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase)
{
    // A null window means every top-level window with its descendants; rect is not looked at in
    // this case.
    if (!hwnd) {
        for (uint16_t top : topLevelOrder())
            if (Window* w = windows().get(top))
                invalidateAll(*w, erase);
        return;
    }
    Window* w = lookupOwn(hwnd);
    if (!w)
        return;
    if (rect) {
        mv::core::IntRect r{rect->left, rect->top, rect->right, rect->bottom};
        invalidate(*w, &r, erase);
    } else {
        invalidate(*w, nullptr, erase);
    }
}

void WINAPI ValidateRect(HWND hwnd, LPCRECT rect)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return;
    if (rect) {
        mv::core::IntRect r{rect->left, rect->top, rect->right, rect->bottom};
        validate(*w, &r);
    } else {
        validate(*w, nullptr);
    }
}

void WINAPI UpdateWindow(HWND hwnd)
{
    if (Window* w = lookupOwn(hwnd))
        updateNow(*w, true);
}

BOOL WINAPI RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags)
{
    Window* w = lookupOwn(hwnd);
    if (!w)
        return FALSE;
    mv::core::IntRect r;
    // Stays null without a rect, which invalidate and validate take as the whole client area.
    mv::core::IntRect* area = nullptr;
    if (rect) {
        r = {rect->left, rect->top, rect->right, rect->bottom};
        area = &r;
    }
    if (flags & RDW_INVALIDATE) {
        // RDW_NOERASE wins when both erase flags are given.
        bool erase = (flags & RDW_ERASE) && !(flags & RDW_NOERASE);
        invalidate(*w, area, erase, (flags & RDW_NOCHILDREN) != 0);
    }
    if (flags & RDW_VALIDATE)
        validate(*w, area);
    // Comes last, so it paints what this same call has invalidated. Descendants are included
    // unless RDW_NOCHILDREN is given without RDW_ALLCHILDREN.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        updateNow(*w, (flags & RDW_ALLCHILDREN) != 0 || !(flags & RDW_NOCHILDREN));
    return TRUE;
}

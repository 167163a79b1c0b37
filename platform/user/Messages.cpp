/*
 * Messages.cpp -- sending and posting: SendMessage, PostMessage, GetMessage, PeekMessage,
 * TranslateMessage, DispatchMessage, PostQuitMessage, CallWindowProc, and the posted queue.
 *
 * GetMessage takes posted messages first, then the quit request, then input from the back end,
 * then WM_PAINT for windows that need painting; when nothing is there it waits for the back end.
 */
#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include <windows.h>

#include "user/HostDisplay.h"
#include "user/Focus.h"
#include "user/Messages.h"
#include "user/Painting.h"
#include "user/Queue.h"
#include "user/Window.h"

namespace mv::user {
namespace {

// One instance serves the whole process. Posting, input and retrieval share it, and the quit
// request is a flag rather than a queued message.
struct QueueState {
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    int sendDepth = 0;
    // Destroyed windows kept allocated until nextMessage runs outside any send, so frames still on
    // the stack can go on using them.
    std::vector<std::shared_ptr<Window>> buried;
    // Entries are only appended, never removed or reordered, because a token handed out earlier
    // must keep its index.
    std::vector<WNDPROC> procs;   // index + kProcTokenBase is the token
};

QueueState& queue()
{
    static QueueState q;
    return q;
}

// Tokens of window procedures lie far above any handle and below the sign bit.
constexpr uint32_t kProcTokenBase = 0x7F000000u;

// Milliseconds of a steady clock cut to 32 bits, so the value wraps after about 49.7 days;
// subtract two times unsigned to compare them.
DWORD messageTime()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool matches(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    if (hwnd && m.hwnd != hwnd) {
        // A filter window takes its children's messages too.
        Window* w = lookup(m.hwnd);
        bool inside = false;
        // Climbs from the message's own window through its parents; a parent handle that no longer
        // resolves ends the climb.
        for (; w; w = w->parent ? windows().get(w->parent) : nullptr)
            if (w->hwnd() == hwnd)
                inside = true;
        if (!inside)
            return false;
    }
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

// The oldest match wins, and messages passed over keep their place. Without remove the message
// stays and the next call finds it again.
bool take(std::deque<MSG>& from, MSG& msg, HWND hwnd, UINT first, UINT last, bool remove)
{
    for (auto it = from.begin(); it != from.end(); ++it)
        if (matches(*it, hwnd, first, last)) {
            msg = *it;
            if (remove)
                from.erase(it);
            return true;
        }
    return false;
}

void pumpBackend(int timeoutMs)
{
    display::Event e;
    auto& backend = hostDisplay();
    if (!backend.nextEvent(e, timeoutMs))
        return;
    translateEvent(e);
    // Only the first event may wait; the rest of a burst is drained at timeout 0 before the queues
    // are searched again.
    while (backend.nextEvent(e, 0))
        translateEvent(e);
}

} // namespace

LRESULT send(Window& w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (w.foreign != Foreign::No || !w.proc)
        return 0;
    // The procedure may destroy its own window, so this share keeps w allocated until the call
    // returns.
    auto keep = windows().share(w.handle);
    auto& q = queue();
    ++q.sendDepth;
    LRESULT result = w.proc(w.hwnd(), message, wParam, lParam);
    --q.sendDepth;
    return result;
}

void bury(std::shared_ptr<Window> window)
{
    if (window)
        queue().buried.push_back(std::move(window));
}

// Clears both queues, so a later window given the same handle cannot receive them. Messages
// without a window and the quit request stay.
void dropPostedMessages(uint16_t handle)
{
    HWND hwnd = mv::core::toHandle<HWND>(handle);
    auto drop = [hwnd](std::deque<MSG>& d) {
        d.erase(std::remove_if(d.begin(), d.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), d.end());
    };
    drop(queue().posted);
    drop(queue().input);
}

// The same procedure gets the same token each time: the third distinct one registered gets
// 0x7F000002. Null gives 0.
uint32_t procToken(WNDPROC proc)
{
    if (!proc)
        return 0;
    auto& procs = queue().procs;
    auto it = std::find(procs.begin(), procs.end(), proc);
    if (it == procs.end()) {
        procs.push_back(proc);
        it = procs.end() - 1;
    }
    return kProcTokenBase + static_cast<uint32_t>(it - procs.begin());
}

WNDPROC procFromToken(uint32_t token)
{
    auto& procs = queue().procs;
    // The lower bound is tested first, since the unsigned subtraction would wrap for a smaller
    // token.
    if (token < kProcTokenBase || token - kProcTokenBase >= procs.size())
        return nullptr;
    return procs[token - kProcTokenBase];
}

// Values from 0x7F000000 to 0xFFFFFFFF are taken as tokens, and an unregistered one gives null.
// Anything else passes through as a real address.
WNDPROC resolveProc(WNDPROC proc)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(proc);
    if (value >= kProcTokenBase && value <= 0xFFFFFFFFu)
        return procFromToken(static_cast<uint32_t>(value));
    return proc;
}

bool postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted: the message is queued and can be retrieved, but DispatchMessage
    // returns 0 for it.
    if (hwnd && !lookupOwn(hwnd))
        return false;
    MSG m{hwnd, message, wParam, lParam, messageTime(), POINT{0, 0}};
    queue().posted.push_back(m);
    return true;
}

void postInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen)
{
    MSG m{hwnd, message, wParam, lParam, messageTime(), screen};
    queue().input.push_back(m);
}

bool nextMessage(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove, bool wait)
{
    auto& q = queue();
    // A message loop run inside a window procedure has a depth above 0 and must not free windows
    // its callers may still hold.
    if (q.sendDepth == 0)
        q.buried.clear();
    for (;;) {
        if (take(q.posted, msg, hwnd, first, last, remove))
            return true;
        // The window filter does not hold back WM_QUIT, only the message range does. The flag
        // falls only on removal, so a peek leaves the request pending.
        if (q.quit && (first == 0 || (WM_QUIT >= first && WM_QUIT <= last))) {
            msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, messageTime(), POINT{0, 0}};
            if (remove)
                q.quit = false;
            return true;
        }
        pumpBackend(0);
        if (take(q.input, msg, hwnd, first, last, remove))
            return true;
        // WM_PAINT is never queued but made from the window's state, so remove has no effect on it
        // and it returns until the window no longer needs painting.
        if (first == 0 || (WM_PAINT >= first && WM_PAINT <= last))
            if (Window* w = windowNeedingPaint(hwnd ? static_cast<uint16_t>(mv::core::fromHandle(hwnd)) : 0)) {
                if (w->update.empty()) {
                    // Only the frame is waiting: draw it without bothering the program.
                    updateNow(*w, false);
                    continue;
                }
                msg = MSG{w->hwnd(), WM_PAINT, 0, 0, messageTime(), POINT{0, 0}};
                return true;
            }
        if (!wait)
            return false;
        // After waking, the search starts over from the posted queue, as the events may have
        // produced nothing that passes the filter.
        pumpBackend(-1);
    }
}

} // namespace mv::user

using namespace mv::user;
using mv::core::fromHandle;

LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = lookupOwn(hwnd);
    return w ? send(*w, message, wParam, lParam) : 0;
}

BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return postMessage(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL WINAPI GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg)
        return FALSE;
    // A filter window that does not exist would wait for ever; Windows reports -1.
    if (hwnd && !lookupOwn(hwnd))
        return -1;
    // With wait set, nextMessage returns only once it has filled msg, so its result needs no
    // check.
    nextMessage(*msg, hwnd, first, last, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT flags)
{
    if (!msg)
        return FALSE;
    return nextMessage(*msg, hwnd, first, last, (flags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    int vk = static_cast<int>(msg->wParam);
    // Modifiers are read as they stand now, not as they were when the key message was queued.
    bool shift = (inputState().modifiers & mv::display::ModShift) != 0;
    bool control = (inputState().modifiers & mv::display::ModControl) != 0;
    int ch = 0;
    // Control wins over Shift. For the C key (67), Ctrl gives 67 - 65 + 1 = 3, Shift gives 67 and
    // neither gives 99.
    if (vk >= 'A' && vk <= 'Z')
        ch = control ? vk - 'A' + 1 : (shift ? vk : vk - 'A' + 'a');
    else if (vk >= '0' && vk <= '9' && !shift)
        ch = vk;
    else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_TAB || vk == VK_ESCAPE || vk == VK_BACK)
        ch = vk;
    if (!ch)
        return FALSE;
    UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character comes next, before any other posted message.
    MSG m{msg->hwnd, message, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt};
    queue().posted.push_front(m);
    return TRUE;
}

LRESULT WINAPI DispatchMessage(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    Window* w = lookupOwn(msg->hwnd);
    if (!w)
        return 0;
    if (msg->message == WM_PAINT) {
        PaintPass pass;
        LRESULT r = send(*w, WM_PAINT, msg->wParam, msg->lParam);
        // The procedure may have destroyed the window, hence the second lookup. Validating here
        // stops nextMessage from making WM_PAINT for ever when the procedure validated nothing.
        if ((w = lookupOwn(msg->hwnd)))
            validate(*w, nullptr);
        return r;
    }
    return send(*w, msg->message, msg->wParam, msg->lParam);
}

// Messages already posted are still delivered first. A second call before WM_QUIT is taken only
// replaces the code.
void WINAPI PostQuitMessage(int code)
{
    queue().quit = true;
    queue().quitCode = code;
}

// Accepts a token or a real procedure. Unlike send, it neither counts towards sendDepth nor keeps
// the window allocated.
LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC real = resolveProc(proc);
    return real ? real(hwnd, message, wParam, lParam) : 0;
}

/*
 * MemoryBackend.cpp -- the display back end without a display (see MemoryBackend.h).
 */
#include "display/memory/MemoryBackend.h"

#include <algorithm>
#include <chrono>

namespace mv::display {

// Window state lives in two places that must change together: windows_ maps an id to its entry,
// and order_ lists the ids from front to back. Calls that look up an id through find ignore an
// unknown one. Input takes a separate path, from inject through a queue to nextEvent; mutex_
// guards that queue alone, not the windows.
MemoryBackend::Entry* MemoryBackend::find(NativeWindow window)
{
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const MemoryBackend::Entry* MemoryBackend::find(NativeWindow window) const
{
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

NativeWindow MemoryBackend::createWindow(const core::IntRect& rect, const std::string& className,
                                         const std::string& caption)
{
    // Ids start at 1 and are not reused, so 0 stays free to mean no window.
    NativeWindow id = next_++;
    Entry e;
    e.info = TopLevel{id, className, caption, rect, false};
    windows_.emplace(id, std::move(e));
    order_.insert(order_.begin(), id);
    return id;
}

void MemoryBackend::destroyWindow(NativeWindow window)
{
    windows_.erase(window);
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
    // A capture must not outlive its window. Events already queued for the window stay in the
    // queue.
    if (grab_ == window)
        grab_ = 0;
}

void MemoryBackend::setVisible(NativeWindow window, bool visible)
{
    if (Entry* e = find(window))
        e->info.visible = visible;
}

void MemoryBackend::setBounds(NativeWindow window, const core::IntRect& rect)
{
    if (Entry* e = find(window))
        e->info.rect = rect;
}

void MemoryBackend::setCaption(NativeWindow window, const std::string& caption)
{
    if (Entry* e = find(window))
        e->info.caption = caption;
}

void MemoryBackend::raise(NativeWindow window, bool topmost)
{
    Entry* e = find(window);
    if (!e)
        return;
    // Topmost is sticky: a later raise with false moves the window but leaves it topmost.
    e->topmost = e->topmost || topmost;
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
    auto at = order_.begin();
    // An ordinary window stops behind the leading run of topmost ones: with A and B topmost in A,
    // B, C, D, raising D gives A, B, D, C.
    if (!e->topmost)
        while (at != order_.end() && find(*at) && find(*at)->topmost)
            ++at;
    order_.insert(at, window);
}

void MemoryBackend::present(NativeWindow window, const core::Surface& pixels, const core::IntRect& dirty)
{
    Entry* e = find(window);
    if (!e)
        return;
    // A change of size drops the earlier picture; pixels outside dirty then read 0 until they are
    // presented.
    if (!e->shown || e->shown->width() != pixels.width() || e->shown->height() != pixels.height())
        e->shown = std::make_unique<core::Surface>(pixels.width(), pixels.height(), pixels.bitsPerPixel());
    core::IntRect r = dirty.intersected(pixels.bounds());
    for (int y = r.top; y < r.bottom; ++y)
        std::copy(pixels.row(y) + r.left, pixels.row(y) + r.right, e->shown->row(y) + r.left);
}

bool MemoryBackend::nextEvent(Event& event, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // The condition is tested before any waiting, so an event injected earlier returns at once,
    // and a timeout of 0 merely polls.
    auto ready = [this] { return !events_.empty(); };
    if (timeoutMs < 0)
        arrived_.wait(lock, ready);
    else if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void MemoryBackend::inject(const Event& event)
{
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    // Notifying after the lock is released lets the woken reader take the mutex without waiting
    // for this thread.
    arrived_.notify_one();
}

// The entry keeps ownership: the pointer ends with destroyWindow or with a present of another
// size.
const core::Surface* MemoryBackend::pixels(NativeWindow window) const
{
    const Entry* e = find(window);
    return e ? e->shown.get() : nullptr;
}

std::vector<TopLevel> MemoryBackend::topLevelWindows()
{
    std::vector<TopLevel> list;
    for (NativeWindow id : order_)
        if (Entry* e = find(id))
            list.push_back(e->info);
    return list;
}

NativeWindow MemoryBackend::addForeignWindow(const std::string& className, const std::string& caption,
                                             const core::IntRect& rect)
{
    NativeWindow id = createWindow(rect, className, caption);
    find(id)->info.visible = true;
    return id;
}

std::unique_ptr<Backend> createMemoryBackend(int screenWidth, int screenHeight)
{
    return std::make_unique<MemoryBackend>(screenWidth, screenHeight);
}

} // namespace mv::display

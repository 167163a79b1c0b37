/*
 * MemoryBackend.h -- the display back end without a display: top-level windows live in this
 * process only, each keeps the pixels last presented to it, and tests feed input with inject().
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "display/Backend.h"

namespace mv::display {

class MemoryBackend : public Backend {
public:
    MemoryBackend(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

    const char* name() const override { return "memory"; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    NativeWindow createWindow(const core::IntRect& rect, const std::string& className,
                              const std::string& caption) override;
    void destroyWindow(NativeWindow window) override;
    void setVisible(NativeWindow window, bool visible) override;
    void setBounds(NativeWindow window, const core::IntRect& rect) override;
    void setCaption(NativeWindow window, const std::string& caption) override;
    void raise(NativeWindow window, bool topmost) override;
    void present(NativeWindow window, const core::Surface& pixels, const core::IntRect& dirty) override;
    bool nextEvent(Event& event, int timeoutMs) override;
    void grabPointer(NativeWindow window) override { grab_ = window; }
    void releasePointer() override { grab_ = 0; }
    std::vector<TopLevel> topLevelWindows() override;
    void showForeign(NativeWindow window, bool visible) override { setVisible(window, visible); }
    void raiseForeign(NativeWindow window, bool topmost) override { raise(window, topmost); }
    void bell() override { ++bells_; }

    // For tests.
    void inject(const Event& event);                 // queued for nextEvent, from any thread
    const core::Surface* pixels(NativeWindow window) const;   // null before the first present
    NativeWindow grabbed() const { return grab_; }
    int bells() const { return bells_; }
    // A window of "another program": listed by topLevelWindows, never presented.
    NativeWindow addForeignWindow(const std::string& className, const std::string& caption, const core::IntRect& rect);

private:
    struct Entry {
        TopLevel info;
        bool topmost = false;
        std::unique_ptr<core::Surface> shown;
    };
    Entry* find(NativeWindow window);
    const Entry* find(NativeWindow window) const;

    int width_, height_;
    std::vector<NativeWindow> order_;   // stacking order, topmost first
    std::map<NativeWindow, Entry> windows_;
    NativeWindow next_ = 1;
    NativeWindow grab_ = 0;
    int bells_ = 0;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Event> events_;
};

} // namespace mv::display

/*
 * HostDisplay.cpp -- which display back end this process uses: MV_DISPLAY=x11, memory, or auto (the
 * default), where auto takes x11 when a display opens and memory otherwise.
 */
#include "user/HostDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/Machine.h"
#include "user/Cursor.h"

namespace mv::user {
namespace {

std::unique_ptr<display::Backend>& slot()
{
    static std::unique_ptr<display::Backend> backend;
    return backend;
}

std::unique_ptr<display::Backend> choose()
{
    const char* setting = std::getenv("MV_DISPLAY");
    std::string mode = setting && *setting ? setting : "auto";
    const kernel::Machine& machine = kernel::Machine::current();
    if (mode == "memory")
        return display::createMemoryBackend(machine.screenWidth(), machine.screenHeight());
    std::string error;
    if (auto x11 = display::createX11Backend(error))
        return x11;
    if (mode == "x11")
        // Asked for a display that is not there: say why once, and still run without one.
        std::fprintf(stderr, "mv: no X display (%s); running without a display\n", error.c_str());
    return display::createMemoryBackend(machine.screenWidth(), machine.screenHeight());
}

// The back end shows the program's cursor from the start and follows every change of it.
void install(std::unique_ptr<display::Backend> backend)
{
    slot() = std::move(backend);
    if (!slot()) {
        setCursorObserver(nullptr);
        return;
    }
    slot()->showCursor(shownCursorShape());
    setCursorObserver([] {
        if (slot())
            slot()->showCursor(shownCursorShape());
    });
}

} // namespace

display::Backend& hostDisplay()
{
    if (!slot())
        install(choose());
    return *slot();
}

void setHostDisplay(std::unique_ptr<display::Backend> backend) { install(std::move(backend)); }

} // namespace mv::user

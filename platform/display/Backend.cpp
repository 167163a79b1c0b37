/*
 * Backend.cpp -- which display back end this process uses: MV_DISPLAY=x11, memory, or auto (the
 * default), where auto takes x11 when a display opens and memory otherwise.
 */
#include "display/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/Machine.h"

namespace mv::display {
namespace {

std::unique_ptr<Backend>& slot()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}

std::unique_ptr<Backend> choose()
{
    const char* setting = std::getenv("MV_DISPLAY");
    std::string mode = setting && *setting ? setting : "auto";
    const kernel::Machine& machine = kernel::Machine::current();
    if (mode == "memory")
        return createMemoryBackend(machine.screenWidth(), machine.screenHeight());
    std::string error;
    if (auto x11 = createX11Backend(error))
        return x11;
    if (mode == "x11")
        // Asked for a display that is not there: say why once, and still run without one.
        std::fprintf(stderr, "mv: no X display (%s); running without a display\n", error.c_str());
    return createMemoryBackend(machine.screenWidth(), machine.screenHeight());
}

} // namespace

Backend& current()
{
    auto& backend = slot();
    if (!backend)
        backend = choose();
    return *backend;
}

void setCurrent(std::unique_ptr<Backend> backend) { slot() = std::move(backend); }

} // namespace mv::display

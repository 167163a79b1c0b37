/*
 * LaunchRecording.cpp -- see LaunchRecording.h.
 */
#include "kernel/LaunchRecording.h"

#include <cstdlib>

#include "core/AsciiText.h"

namespace mv::kernel {

bool launchIsRecorded(std::string_view dosPath)
{
    const char* running = std::getenv("MV_RECORD_LAUNCHES");
    if (!running)
        return false;
    // Without a separator, npos + 1 wraps to 0 and the whole path is the name; "C:\GAMES\RUN.EXE"
    // gives "RUN.EXE".
    std::string_view name = dosPath.substr(dosPath.find_last_of("\\:") + 1);
    std::string_view list = running;
    // A variable that is set but empty skips the loop, so every launch is recorded.
    while (!list.empty()) {
        size_t comma = list.find(',');
        if (core::equalsNoCase(core::trimBlanks(list.substr(0, comma)), name))
            return false;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return true;
}

} // namespace mv::kernel

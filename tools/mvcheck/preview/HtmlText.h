/*
 * HtmlText.h -- text for the report's pages: escaping for HTML and the readable line a trace event
 * becomes in a timeline.
 */
#pragma once

#include <string>

#include "TracedEvents.h"

namespace mv::mvcheck {

// text with &, <, > and " written as entities (the pages are in the Windows code page).
std::string html(const std::string& text);

// One event as a sentence: "WinExec E:\...\KODALO.EXE -h ik100: started (33)".
std::string describeEvent(const TracedEvent& e);

} // namespace mv::mvcheck

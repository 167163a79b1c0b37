/*
 * PreviewResults.cpp -- see PreviewResults.h.
 */
#include "PreviewResults.h"

namespace mv::mvcheck {

// The first fault event wins; later ones are ignored.
std::string faultOf(const std::vector<TracedEvent>& trace)
{
    for (const TracedEvent& e : trace)
        if (e.ev == "preview" && e.text("do") == "fault")
            return e.text("text");
    return {};
}

// Adds faulty cases and faulty sessions. A session belongs to its menu, so its fault counts once
// however many cases reach that menu.
int PreviewResults::faults() const
{
    int n = 0;
    for (const CaseResult& c : cases)
        n += !c.fault.empty();
    for (const MenuResult& m : menus)
        for (const SessionResult& s : m.sessions)
            n += !s.fault.empty();
    return n;
}

// Counts cases, not beeps: a case with three beeps adds one.
int PreviewResults::beepingCases() const
{
    int n = 0;
    for (const CaseResult& c : cases)
        n += c.beeps > 0;
    return n;
}

} // namespace mv::mvcheck

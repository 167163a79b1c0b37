/*
 * HtmlText.cpp -- see HtmlText.h.
 */
#include "HtmlText.h"

namespace mv::mvcheck {

namespace {

// Turns traced events into single phrases for the report and, as a separate step, escapes text for
// HTML. describeEvent() chooses the wording by event name and hands the preview's own events to
// describePreview(), which chooses by their "do" text. Both fall back to the raw words for a kind
// they do not know, so a new event still shows up. The descriptions are plain text: nothing in
// them is escaped until html() is applied.
std::string joined(const std::vector<std::string>& items, const char* between)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : between) + item;
    return text;
}

// firstSuccess is the lowest result that counts as started. WinExec succeeds above 31 and
// ShellExecute above 32, so a result of 32 reads "started (32)" for the first and "fails (32)" for
// the second.
std::string startResult(long long result, long long firstSuccess)
{
    return result >= firstSuccess ? "started (" + std::to_string(result) + ")" : "fails (" + std::to_string(result) + ")";
}

std::string describePreview(const TracedEvent& e)
{
    std::string what = e.text("do");
    if (what == "slot")
        return e.text("name") + " (" + e.text("type") + ")";
    if (what == "menu")
        return "snapshot of the menu";
    if (what == "hover")
        return "pointer over " + e.text("name") + ", snapshot";
    // A name that already contains "click" is taken as a complete phrase; any other gets the verb,
    // so "OK" becomes "clicks OK".
    if (what == "click")
        return e.text("name").find("click") != std::string::npos ? e.text("name") : "clicks " + e.text("name");
    if (what == "dialog")
        return "snapshot of the dialog '" + e.text("caption") + "', answered with Return";
    if (what == "later")
        return "snapshot of the dialog '" + e.text("caption") + "' as last seen before it closed";
    if (what == "closed")
        return "the menu has closed";
    if (what == "instead")
        return "the menu showed no window: it started " + e.text("cmd");
    if (what == "file")
        return "temporary directory holds " + e.text("name") + " (" + e.text("size") + " bytes)";
    if (what == "fault")
        return "fault: " + e.text("text");
    return what;
}

} // namespace

// Works in one pass over the input, so the ampersands of the inserted entities are not escaped
// again. Apostrophes pass unchanged, so an attribute holding this text needs double quotes.
std::string html(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string describeEvent(const TracedEvent& e)
{
    if (e.ev == "preview")
        return describePreview(e);
    if (e.ev == "winexec") {
        std::string text = "WinExec " + e.text("cmd") + ": ";
        // Tested before the result is read, because a launch that was not carried out should be
        // described neither as started nor as failed.
        if (e.text("recorded") == "true")
            return text + "recorded, not carried out (it would start in " + e.text("dir") + ")";
        return text + startResult(e.number("result"), 32);
    }
    if (e.ev == "shellexecute")
        return "ShellExecute " + e.text("verb") + " " + e.text("file") + " in " + e.text("dir") + ": " +
               startResult(e.number("result"), 33);
    // The count() test is needed because at() throws for a missing key; a dialog without "texts"
    // gets an empty part instead.
    if (e.ev == "dialog")
        return "dialog " + e.text("id") + " '" + e.text("caption") + "': " + joined(e.lists.count("texts") ? e.lists.at("texts") : std::vector<std::string>(), " | ") +
               " (result " + e.text("result") + ")";
    if (e.ev == "messagebox")
        return "message box '" + e.text("caption") + "': " + e.text("text") + " (result " + e.text("result") + ")";
    if (e.ev == "window")
        return "window " + e.text("class") + " '" + e.text("caption") + "'";
    // The native build's host path says nothing about the CD and would tie the report to this host.
    if (e.ev == "standin")
        return e.text("file") + " runs as the suite's own " + e.text("module") + " (its native build)";
    if (e.ev == "beep")
        return "beep";
    if (e.ev == "exit")
        return "ends with exit code " + e.text("code");
    // Shows the event name and its texts as key=value pairs; lists are left out.
    std::string text = e.ev;
    for (const auto& [key, value] : e.texts)
        text += " " + key + "=" + value;
    return text;
}

} // namespace mv::mvcheck

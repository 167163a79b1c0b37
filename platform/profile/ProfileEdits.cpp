/*
 * ProfileEdits.cpp -- see ProfileEdits.h.
 */
#include "profile/ProfileEdits.h"

#include "profile/ProfileLines.h"
#include "core/AsciiText.h"

namespace mv::profile {
namespace {

using core::equalsNoCase;
using core::trimBlanks;

constexpr std::string_view kLineEnd = "\r\n";

void appendLine(std::string& out, std::string_view line)
{
    out += line;
    out += kLineEnd;
}

std::string entryLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

// Room for the text with CR LF line ends and a little more: reserved once, so the new text never
// reallocates (and never holds twice its size) while it is built.
void reserveFor(std::string& out, std::string_view text, size_t extra)
{
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    out.clear();
    out.reserve(text.size() + lines + extra);
}

// Copies every line of text except those that drop() selects; true when one was dropped.
template <typename Drop>
bool copyLinesExcept(std::string_view text, std::string_view section, std::string& changed, Drop drop)
{
    reserveFor(changed, text, 0);
    bool inSection = false, dropped = false;
    forEachLine(text, [&](std::string_view raw, size_t) {
        LineInfo info = classifyLine(raw);
        if (info.kind == LineKind::Header)
            inSection = equalsNoCase(info.name, section);
        if (inSection && drop(info))
            dropped = true;
        else
            appendLine(changed, raw);
    });
    return dropped;
}

} // namespace

bool withValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
               std::string& changed)
{
    // Where the entry is now, or where a new one would go (after the last entry of the first block
    // of the section); npos when there is none.
    size_t existing = std::string_view::npos, insertAfter = std::string_view::npos;
    std::string_view existingKey, existingLine;
    bool inSection = false, firstBlock = false, seenSection = false;
    forEachLine(text, [&](std::string_view raw, size_t offset) {
        if (existing != std::string_view::npos)
            return;
        LineInfo info = classifyLine(raw);
        if (info.kind == LineKind::Header) {
            inSection = equalsNoCase(info.name, section);
            firstBlock = inSection && !seenSection;
            seenSection = seenSection || inSection;
            if (firstBlock)
                insertAfter = offset;
        } else if (info.kind == LineKind::Entry && inSection) {
            if (equalsNoCase(info.name, key)) {
                existing = offset;
                existingKey = info.name;
                existingLine = raw;
            } else if (firstBlock) {
                insertAfter = offset;
            }
        }
    });

    // The key keeps its spelling; only the value changes.
    std::string line = entryLine(existing == std::string_view::npos ? key : existingKey, value);
    if (existing != std::string_view::npos && line == existingLine)
        return false;
    reserveFor(changed, text, key.size() + value.size() + section.size() + 16);
    bool placed = false;
    forEachLine(text, [&](std::string_view raw, size_t offset) {
        if (offset == existing) {
            appendLine(changed, line);
            placed = true;
            return;
        }
        appendLine(changed, raw);
        if (offset == insertAfter && existing == std::string_view::npos) {
            appendLine(changed, line);
            placed = true;
        }
    });
    if (!placed) {
        // A new section goes at the end, set off from what precedes it by one blank line.
        std::string_view last = changed;
        if (!last.empty()) {
            last.remove_suffix(kLineEnd.size());
            last = last.substr(last.rfind('\n') == std::string_view::npos ? 0 : last.rfind('\n') + 1);
            if (!trimBlanks(last).empty())
                changed += kLineEnd;
        }
        appendLine(changed, "[" + std::string(section) + "]");
        appendLine(changed, line);
    }
    return true;
}

bool withoutKey(std::string_view text, std::string_view section, std::string_view key, std::string& changed)
{
    return copyLinesExcept(text, section, changed, [&](const LineInfo& info) {
        return info.kind == LineKind::Entry && equalsNoCase(info.name, key);
    });
}

bool withoutSection(std::string_view text, std::string_view section, std::string& changed)
{
    return copyLinesExcept(text, section, changed, [](const LineInfo&) { return true; });
}

} // namespace mv::profile

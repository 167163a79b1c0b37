/*
 * TextLayout.cpp -- DrawText's line layout (see TextLayout.h).
 */
#include "gdi/text/TextLayout.h"

namespace mv::gdi::text {

namespace {

// Removes the '&' prefixes of a text, marking the characters that follow them.
LayoutLine stripPrefixes(std::string_view text, bool prefixes)
{
    LayoutLine out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool marked = false;
        if (prefixes && text[i] == '&') {
            if (++i == text.size())
                break;   // a trailing '&' prefixes nothing
            marked = text[i] != '&';
        }
        out.text += text[i];
        out.marks.push_back(marked ? 1 : 0);
    }
    return out;
}

LayoutLine slice(const LayoutLine& from, size_t begin, size_t end)
{
    return {from.text.substr(begin, end - begin),
            std::vector<uint8_t>(from.marks.begin() + static_cast<long>(begin), from.marks.begin() + static_cast<long>(end))};
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Appends the lines of one paragraph (text without line breaks), wrapped to the rules' width.
void wrapParagraph(const LayoutLine& para, const LayoutRules& rules, const Measure& measure,
                   std::vector<LayoutLine>& lines)
{
    const std::string& t = para.text;
    size_t pos = 0;
    do {
        int pen = 0;
        size_t i = pos;
        size_t breakAt = std::string::npos;   // where the line ends at the last break opportunity
        while (i < t.size()) {
            int step = measure(static_cast<unsigned char>(t[i]), pen);
            if (t[i] == ' ') {
                // Blanks never force a break themselves: they are dropped when the line breaks there.
                if (i > pos && t[i - 1] != ' ')
                    breakAt = i;
            } else if (pen + step > rules.maxWidth && i > pos) {
                break;
            }
            pen += step;
            ++i;
            if (t[i - 1] == '-')
                breakAt = i;
        }
        size_t end = i;
        if (i < t.size() && breakAt != std::string::npos && breakAt > pos)
            end = breakAt;   // else the word alone is wider than the line: cut it where it overflows
        lines.push_back(slice(para, pos, end));
        pos = end;
        while (pos < t.size() && t[pos] == ' ')   // the blanks at the break belong to no line
            ++pos;
    } while (pos < t.size());
}

} // namespace

std::vector<LayoutLine> layoutText(std::string_view text, const LayoutRules& rules, const Measure& measure)
{
    std::vector<LayoutLine> lines;
    size_t start = 0;
    while (true) {
        size_t end = start;
        if (!rules.singleLine)
            while (end < text.size() && !isLineEnd(text[end]))
                ++end;
        else
            end = text.size();
        LayoutLine para = stripPrefixes(text.substr(start, end - start), rules.prefixes);
        if (rules.wordBreak && !rules.singleLine)
            wrapParagraph(para, rules, measure, lines);
        else
            lines.push_back(std::move(para));
        if (end >= text.size())
            break;
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

} // namespace mv::gdi::text

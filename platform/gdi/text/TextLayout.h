/*
 * TextLayout.h -- how DrawText cuts a text into lines: '&' prefixes, line breaks and word wrap.
 *
 * The layout knows nothing of devices; it asks a measure for the advance of each character, so the
 * rules can be checked with any widths. Rules: "\r\n", "\n" and a lone "\r" end a line (not on a
 * single line); with word wrap a line breaks at a blank, or after a '-', before the first word that
 * does not fit, the blanks at the break are dropped, and a word longer than the line is broken
 * between characters; '&' marks the next character for an underline and "&&" stands for '&'.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::gdi::text {

struct LayoutLine {
    std::string text;
    std::vector<uint8_t> marks;   // one per character: underlined by an '&' prefix
};

struct LayoutRules {
    bool singleLine = false;
    bool wordBreak = false;
    bool prefixes = true;    // '&' marks the next character
    int maxWidth = 0;        // the line width word wrap fills
};

// The advance of a character when the pen stands `pen` pixels from the start of its line.
using Measure = std::function<int(unsigned char byte, int pen)>;

std::vector<LayoutLine> layoutText(std::string_view text, const LayoutRules& rules, const Measure& measure);

} // namespace mv::gdi::text

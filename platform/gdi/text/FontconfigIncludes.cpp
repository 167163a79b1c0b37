/*
 * FontconfigIncludes.cpp -- see FontconfigIncludes.h.
 */
#include "gdi/text/FontconfigIncludes.h"

namespace mv::gdi::text {

namespace {

constexpr std::string_view kOpen = "<include";
constexpr std::string_view kClose = "</include>";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of attribute `name` in the attribute text of a start tag ("" when it is absent);
// nullopt when the attribute text is not plain name="value" pairs.
std::optional<std::string> attribute(std::string_view tag, std::string_view name)
{
    std::string found;
    size_t at = 0;
    while (true) {
        while (at < tag.size() && isSpace(tag[at]))
            ++at;
        if (at >= tag.size())
            return found;
        size_t equals = tag.find('=', at);
        if (equals == std::string_view::npos)
            return std::nullopt;
        std::string_view key = tag.substr(at, equals - at);
        while (!key.empty() && isSpace(key.back()))
            key.remove_suffix(1);
        size_t quote = equals + 1;
        while (quote < tag.size() && isSpace(tag[quote]))
            ++quote;
        if (quote >= tag.size() || (tag[quote] != '"' && tag[quote] != '\''))
            return std::nullopt;
        size_t end = tag.find(tag[quote], quote + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        if (key == name)
            found = std::string(tag.substr(quote + 1, end - quote - 1));
        at = end + 1;
    }
}

// Whether the text outside comments is free of what could spell an include (or its name) in a way
// this scan does not follow: an entity or character reference, or a CDATA section. Comments may
// hold anything ("B&W").
bool plainOutsideComments(std::string_view text)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t comment = text.find("<!--", at);
        std::string_view outside = text.substr(at, comment == std::string_view::npos ? std::string_view::npos : comment - at);
        if (outside.find('&') != std::string_view::npos || outside.find("<![CDATA[") != std::string_view::npos)
            return false;
        if (comment == std::string_view::npos)
            return true;
        size_t end = text.find("-->", comment + 4);
        if (end == std::string_view::npos)
            return false;
        at = end + 3;
    }
    return true;
}

} // namespace

std::optional<std::vector<FontconfigInclude>> fontconfigIncludes(std::string_view text)
{
    if (!plainOutsideComments(text))
        return std::nullopt;
    std::vector<FontconfigInclude> includes;
    size_t at = 0;
    while ((at = text.find(kOpen, at)) != std::string_view::npos) {
        size_t afterName = at + kOpen.size();
        if (afterName >= text.size())
            return std::nullopt;
        char next = text[afterName];
        if (!isSpace(next) && next != '>' && next != '/') {   // another element, such as <includes>
            at = afterName;
            continue;
        }
        size_t tagEnd = text.find('>', afterName);
        if (tagEnd == std::string_view::npos)
            return std::nullopt;
        std::string_view attributes = text.substr(afterName, tagEnd - afterName);
        at = tagEnd + 1;
        if (!attributes.empty() && attributes.back() == '/')   // <include/> names nothing
            continue;
        std::optional<std::string> prefix = attribute(attributes, "prefix");
        if (!prefix || (!prefix->empty() && *prefix != "xdg"))   // a prefix this scan does not know
            return std::nullopt;
        size_t close = text.find(kClose, at);
        if (close == std::string_view::npos)
            return std::nullopt;
        std::string_view name = text.substr(at, close - at);
        if (name.find('<') != std::string_view::npos)
            return std::nullopt;
        includes.push_back({std::string(name), *prefix == "xdg"});
        at = close + kClose.size();
    }
    return includes;
}

} // namespace mv::gdi::text

/*
 * FontconfigIncludes.h -- the files a fontconfig configuration file asks to include.
 *
 * fontconfig reports the configuration files it loaded, not those an <include> named that were
 * not there (~/.fonts.conf, local.conf, the user's conf.d): a file created there later changes its
 * answers. This file finds the <include> elements of a configuration file's text without a full
 * XML parser. It errs on the side of more: an include inside a comment is listed too, and anything
 * it cannot read for certain (entities, character references, CDATA, markup inside the element)
 * outside comments makes it give up, so that the caller trusts nothing.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::gdi::text {

struct FontconfigInclude {
    std::string name;          // the element's text as written
    bool xdgPrefix = false;    // prefix="xdg": relative to the user's configuration folder
};

// Every <include> of a configuration file's text; nullopt when the text holds something that
// could hide one.
std::optional<std::vector<FontconfigInclude>> fontconfigIncludes(std::string_view text);

} // namespace mv::gdi::text

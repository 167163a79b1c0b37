/*
 * ProfileEdits.h -- the changes WritePrivateProfileString makes, each from the text of a profile
 * file to its new text in one pass, without an index: a write takes the old text and the new one,
 * twice the file's size, and nothing more.
 *
 * Every other line is kept byte for byte, so comments and foreign lines survive a rewrite; the new
 * text ends every line with CR LF. Names are used as given (callers trim them). Each edit returns
 * true when the text changed, with the new text in changed.
 */
#pragma once

#include <string>
#include <string_view>

namespace mv::profile {

// Replaces the value of the key's first entry in any block of the section, keeping the key's
// spelling; a missing key goes after the last entry of the section's first block, a missing
// section at the end of the file, set off by a blank line.
bool withValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
               std::string& changed);
// Drops every entry of the key from every block of the section.
bool withoutKey(std::string_view text, std::string_view section, std::string_view key, std::string& changed);
// Drops every block of the section, its header and all its lines, so no later block shows through.
bool withoutSection(std::string_view text, std::string_view section, std::string& changed);

} // namespace mv::profile

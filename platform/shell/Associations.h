/*
 * Associations.h -- file associations as WIN.INI [extensions] keeps them:
 *
 *   [extensions]
 *   txt=notepad.exe ^.txt
 *
 * The value names the program and then its arguments, in which "^" stands for the document's path
 * without its extension. This file hides that format from ShellExecute and FindExecutable.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mv::shell {

struct Association {
    std::string program;     // as written: "notepad.exe" or "C:\APPS\VIEW.EXE"
    std::string arguments;   // the rest, "^.txt"; may be empty
};

// The program and arguments of an [extensions] value; nullopt when it names no program.
std::optional<Association> parseAssociation(std::string_view value);

// The association of an extension ("txt", any case) from WIN.INI; nullopt when there is none.
std::optional<Association> lookupAssociation(std::string_view extension);

// The arguments for one document: every "^" replaced by the document's path without extension
// (and "^" with the document's own extension, in any case, by the whole path as the caller spelt
// it); without "^" the document's path follows the arguments (after a blank when there are some).
std::string documentArguments(const Association& association, std::string_view documentPath);

// True for the files that run by themselves: .exe, .com, .bat, .pif.
bool isProgramFile(std::string_view dosPath);

} // namespace mv::shell

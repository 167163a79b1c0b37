/*
 * DiscLayout.h -- what mvdisc puts on a disc besides the folder: the volume label, AUTORUN.INF and
 * the freedesktop autorun script where the folder has none of its own, and the names it refuses.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mv::mvdisc {

// The longest volume label ISO 9660 keeps.
inline constexpr size_t MaxLabelLength = 32;

// The text of the autorun script (autorun.sh), compiled in.
extern const char* const AutorunScript;
// AUTORUN.INF for a disc whose setup is SETUP.EXE at the root, with SETUP.EXE's icon.
extern const char* const AutorunInf;

// A label made of the folder's name: capitals, digits and '_' (anything else becomes '_'), at most
// 32 characters; "CDROM" for a name with nothing usable.
std::string defaultLabel(const std::filesystem::path& folder);
// Whether text is a label ISO 9660 allows: 1 to 32 capitals, digits or '_'.
bool isValidLabel(const std::string& text);

// The entry of the folder's root named name without regard to case; empty when there is none.
std::filesystem::path rootEntry(const std::filesystem::path& folder, const std::string& name);
// Whether the folder has a freedesktop autorun file of its own (autorun, autorun.sh, .autorun).
bool hasAutorunScript(const std::filesystem::path& folder);

// The files of the folder, relative to it with '/', whose names Windows 3.1 cannot read in the
// disk sets that serve it (read as setup reads the folder's MVSETUP.INI). False with a one-line
// reason when the folder cannot be read.
bool namesWindows31Refuses(const std::filesystem::path& folder, std::vector<std::string>& names, std::string& error);

} // namespace mv::mvdisc

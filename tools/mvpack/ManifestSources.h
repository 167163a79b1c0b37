/*
 * ManifestSources.h -- one section of a loader manifest (kodalo.ini) read the way the loader reads
 * it: numbered keys from 1 up to the first empty one, each value's fields taken by the support
 * library's field rules (commas, carets, blanks, macros through the string variables), and the
 * source file each entry needs beside the loader or one directory up.
 *
 * The manifest is named by a DOS path, so a machine must be current (ScratchMachine).
 */
#pragma once

#include <string>
#include <vector>

namespace mv::mvpack {

// The longest entry name the loader takes (its 256-byte name buffer); longer entries it skips.
constexpr size_t LongestEntryName = 255;

struct ManifestEntry {
    int key = 0;              // the numbered key
    std::string value;        // the value as read (at most 259 characters)
    std::string name;         // field 1, expanded: the target name in the temporary directory
    bool compressed = false;  // field 2
    bool fromParent = false;  // field 3
    // The source as the loader names it, relative to its own directory: the name, with its last
    // character replaced by 'z' when compressed, behind "..\" when from the parent directory.
    std::string source;
};

struct Manifest {
    int count = 0;                       // non-empty numbered keys, unnamed entries included
    std::vector<ManifestEntry> entries;  // the entries with a name, in key order
    std::vector<int> unnamedKeys;        // keys whose field 1 expands to nothing (skipped, but counted)
    std::string exec;                    // field 1 of "exec", expanded ("" when missing)
    std::string shell;                   // field 1 of "shell", expanded
};

Manifest readManifest(const std::string& manifestDosPath, const std::string& section);

// The DOS path of an entry's source for a loader in loaderDirectory (no trailing backslash, as
// the loader keeps it): the parent directory's when fromParent ("E:" stays "E:"), then the name.
std::string sourceDosPath(const std::string& loaderDirectory, const ManifestEntry& entry);

} // namespace mv::mvpack

/*
 * ManifestSources.cpp -- see ManifestSources.h. Values are read through ReadNumberedKey and
 * GetPrivateProfileString into 260-byte buffers and fields through GetField and GetBoolField, the
 * very calls the loader makes, so a manifest reads here as it reads on the CD.
 */
#include "ManifestSources.h"

#include <mvcommon.h>

namespace mv::mvpack {

namespace {

std::string field(const char* value, int n)
{
    char out[PATH_BUFFER] = "";
    GetField(nullptr, value, n, out, sizeof out, StringVarLookup);
    return out;
}

std::string firstField(const std::string& file, const std::string& section, const char* key)
{
    char value[PATH_BUFFER] = "";
    GetPrivateProfileString(section.c_str(), key, "", value, sizeof value, file.c_str());
    return field(value, 1);
}

// The entry's file name as it lies on the CD: packed files end in 'z' in place of their last character.
std::string storedName(const ManifestEntry& entry)
{
    std::string name = entry.name;
    if (entry.compressed)
        name.back() = 'z';
    return name;
}

} // namespace

Manifest readManifest(const std::string& manifestDosPath, const std::string& section)
{
    Manifest manifest;
    const char* file = manifestDosPath.c_str();
    for (int key = 1;; ++key) {
        char value[PATH_BUFFER] = "";
        if (ReadNumberedKey(section.c_str(), key, value, sizeof value, file) <= 0 || value[0] == '\0')
            break;
        ++manifest.count;
        ManifestEntry entry;
        entry.key = key;
        entry.value = value;
        entry.name = field(value, 1);
        if (entry.name.empty()) {
            manifest.unnamedKeys.push_back(key);
            continue;
        }
        entry.compressed = GetBoolField(nullptr, value, 2, StringVarLookup) != 0;
        entry.fromParent = GetBoolField(nullptr, value, 3, StringVarLookup) != 0;
        entry.source = (entry.fromParent ? "..\\" : "") + storedName(entry);
        manifest.entries.push_back(std::move(entry));
    }
    manifest.exec = firstField(manifestDosPath, section, "exec");
    manifest.shell = firstField(manifestDosPath, section, "shell");
    return manifest;
}

std::string sourceDosPath(const std::string& loaderDirectory, const ManifestEntry& entry)
{
    char directory[PATH_BUFFER] = "";
    lstrcpyn(directory, loaderDirectory.c_str(), sizeof directory);
    if (entry.fromParent)
        ParentDirectory(directory);
    std::string path = directory;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path + storedName(entry);
}

} // namespace mv::mvpack

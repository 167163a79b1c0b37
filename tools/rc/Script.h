/*
 * Script.h -- a resource script as the resource compiler understands it: the resources it declares,
 * with the files they name already read.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <mvresources.h>

namespace mv::rc {

// A resource's name: a number, or a text (kept upper case, as Windows compares names).
struct ResourceName {
    uint16_t id = 0;
    std::string text;
    bool isText() const { return !text.empty(); }
};

struct FileResource {
    uint16_t type;                 // RT_BITMAP, RT_ICON or RT_CURSOR
    ResourceName name;
    std::string path;              // as resolved, for the dependency file
    std::vector<unsigned char> bytes;   // bitmaps without their 14-byte file header
};

struct StringResource {
    uint16_t id;
    std::string text;
};

struct DialogResource {
    ResourceName name;
    mv::resources::DialogTemplate dialog;
};

struct Script {
    std::vector<FileResource> files;
    std::vector<StringResource> strings;
    std::vector<DialogResource> dialogs;
    std::vector<std::string> dependencies;   // every file the script read, itself included
};

} // namespace mv::rc
